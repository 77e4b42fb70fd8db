// The record provider DtsPNmECoPr: reads with filters, writes that find the
// row by every original value, and the refusals that protect the table.
#include "tests/appserver/ServerFixture.h"
#include "tests/support/ScopedTimeZone.h"

#include <QDateTime>
#include <algorithm>

namespace appsrv::test {
namespace {

using zorvik::ColumnDef;
using zorvik::DataPacket;
using zorvik::FieldType;
using zorvik::RecordChange;

// Drives the provider from the client's side: a test connects, reads a packet, builds an insert,
// update or delete from it, sends that with applyChange and reads the table again to see what was
// stored. Updates and deletes carry the values of the packet they were built from, so an older
// packet plays the part of a user whose screen is out of date. A refused change comes back as the
// text refusal() returns, which is empty when the call went through. The row counts and row
// positions used throughout rest on twelve starting records, and both databases must give the same
// ones.
class RecordProviderTest : public ServerTest {};

// Pins the column list that other tests here lean on by position: ACT_HORA is at 1, COD_EMPR at 3
// and MED_PAGO at 14. A column added or moved before those shifts the indexes that
// malformedChangesAreRefusedAndWriteNothing edits by number.
TEST_P(RecordProviderTest, readsTypedColumnsWithTheIdentityInStoredOrderAndRowsInKeyOrder)
{
    auto s = connect();
    const DataPacket p = fetchRecords(*s);
    // The eight columns marked true are the ones emptyKeyColumnIsRefusedBeforeWritingWithItsLabel
    // leaves empty one by one. IDE_ECPR comes last and is marked false: the database fills it, not
    // the client.
    const QList<ColumnDef> expected{
        {QStringLiteral("ACT_USUA"), FieldType::FixedText, 8, false},
        {QStringLiteral("ACT_HORA"), FieldType::DateTime, 0, false},
        {QStringLiteral("ACT_ESTA"), FieldType::FixedText, 1, false},
        {QStringLiteral("COD_EMPR"), FieldType::SmallInt, 0, true},
        {QStringLiteral("COD_SECC"), FieldType::FixedText, 10, true},
        {QStringLiteral("TIP_ECPR"), FieldType::FixedText, 1, true},
        {QStringLiteral("COD_CCOS"), FieldType::SmallInt, 0, true},
        {QStringLiteral("TIP_ENTI"), FieldType::FixedText, 3, true},
        {QStringLiteral("COD_ENTI"), FieldType::SmallInt, 0, true},
        {QStringLiteral("NIT_ENTI"), FieldType::Double, 0, false},
        {QStringLiteral("COD_CUEN"), FieldType::FixedText, 30, true},
        {QStringLiteral("TIP_CUEN"), FieldType::FixedText, 3, true},
        {QStringLiteral("POS_CINS"), FieldType::FixedText, 128, false},
        {QStringLiteral("CAR_GORD"), FieldType::FixedText, 16, false},
        {QStringLiteral("MED_PAGO"), FieldType::FixedText, 2, false},
        {QStringLiteral("NOM_EXDR"), FieldType::FixedText, 128, false},
        {QStringLiteral("TIP_EXDR"), FieldType::SmallInt, 0, false},
        {QStringLiteral("CAR_GXDR"), FieldType::FixedText, 16, false},
        {QStringLiteral("COD_PILA"), FieldType::Double, 0, false},
        {QStringLiteral("COD_CONT"), FieldType::SmallInt, 0, false},
        {QStringLiteral("IDE_ECPR"), FieldType::Integer, 0, false},
    };
    EXPECT_EQ(p.columns, expected);
    ASSERT_EQ(p.rows.size(), 12);

    // Key order: company, then branch text, then header type ...
    const auto key = [&](int r) {
        // The tuple compares left to right, so a later column counts only when the earlier ones
        // are equal. TIP_CUEN is left out, which means the first seven columns alone must already
        // tell neighbouring rows apart.
        const auto v = rowOf(p, r);
        return std::make_tuple(v[QStringLiteral("COD_EMPR")].toInt(), v[QStringLiteral("COD_SECC")].toString(),
                               v[QStringLiteral("TIP_ECPR")].toString(), v[QStringLiteral("COD_CCOS")].toInt(),
                               v[QStringLiteral("TIP_ENTI")].toString(), v[QStringLiteral("COD_ENTI")].toInt(),
                               v[QStringLiteral("COD_CUEN")].toString());
    };
    // Strictly less, not less or equal: two neighbours with the same seven values would fail here
    // just as rows in the wrong order would. The comparison is made in C++, so the database has to
    // sort these texts as QString does.
    for (int r = 1; r < p.rows.size(); ++r)
        EXPECT_LT(key(r - 1), key(r)) << "row " << r;

    // Values carry the column types: fixed text without padding, date-times.
    const auto first = rowOf(p, 0);
    // COD_SECC is ten wide; a value still padded to its width would read as "01" and eight blanks
    // and fail.
    EXPECT_EQ(first[QStringLiteral("COD_SECC")], QVariant(QStringLiteral("01")));
    EXPECT_EQ(first[QStringLiteral("ACT_HORA")].metaType().id(), QMetaType::QDateTime);
    // A SmallInt column still arrives as a plain int, so callers need no separate case for the
    // narrower type.
    EXPECT_EQ(first[QStringLiteral("COD_EMPR")].metaType().id(), QMetaType::Int);
}

// Takes one new record through its whole life and ends with the twelve rows it began with. The
// steps depend on each other: each write is built from the read just before it.
TEST_P(RecordProviderTest, insertUpdateAndDeleteRoundTrip)
{
    auto s = connect();
    const QString account = QStringLiteral("777-000111-22");
    QHash<QString, QVariant> values = newRecord(account);
    values[QStringLiteral("CAR_GXDR")] = QVariant();                            // a null survives the trip as null
    values[QStringLiteral("POS_CINS")] = QStringLiteral("Catálogo Ωmega € 中"); // beyond Latin-1
    s->applyChange(QStringLiteral("DtsPNmECoPr"), insertOf(values));
    // Read among the others, the text comes back whole.
    const DataPacket all = fetchRecords(*s);
    const int pos = all.columnIndex(QStringLiteral("POS_CINS"));
    // Counted over the whole table, without a filter, so the text must match exactly one row. Zero
    // would mean characters were lost on the way, since ó, Ω, € and 中 do not all fit a one-byte
    // encoding.
    EXPECT_EQ(std::count_if(all.rows.begin(), all.rows.end(),
                            [&](const zorvik::Row& r) { return r[pos] == values[QStringLiteral("POS_CINS")]; }),
              1);

    DataPacket read = fetchRecords(*s, filters({{"COD_CUEN", account}}));
    ASSERT_EQ(read.rows.size(), 1);
    const auto stored = rowOf(read, 0);
    // Walks the values that were sent, not the columns that came back, so IDE_ECPR, which the
    // record did not set, is not compared.
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.key().startsWith(QStringLiteral("ACT_"))) // the server's own stamp
            continue;
        EXPECT_TRUE(zorvik::sameValue(stored[it.key()], it.value()))
            << it.key().toStdString() << ": " << stored[it.key()].toString().toStdString();
    }
    // Asked directly, so the check does not depend on how sameValue treats a null against an empty
    // text.
    EXPECT_TRUE(stored[QStringLiteral("CAR_GXDR")].isNull());

    // An update found by every original value, the date-time included.
    s->applyChange(QStringLiteral("DtsPNmECoPr"),
                   updateOf(read, 0,
                            {{QStringLiteral("ACT_ESTA"), QStringLiteral("M")},
                             {QStringLiteral("NOM_EXDR"), QStringLiteral("Tesorería Departamental")},
                             {QStringLiteral("CAR_GXDR"), QStringLiteral("Tesorero")}}));
    // The packet must be read again before the next change: the update altered three fields and
    // the server renewed the stamp, so the originals held in the old packet no longer describe the
    // row and a change built on them would be refused.
    read = fetchRecords(*s, filters({{"COD_CUEN", account}}));
    ASSERT_EQ(read.rows.size(), 1);
    EXPECT_EQ(rowOf(read, 0)[QStringLiteral("NOM_EXDR")], QVariant(QStringLiteral("Tesorería Departamental")));
    EXPECT_EQ(rowOf(read, 0)[QStringLiteral("CAR_GXDR")], QVariant(QStringLiteral("Tesorero")));

    // Changing a key column moves the row.
    s->applyChange(QStringLiteral("DtsPNmECoPr"),
                   updateOf(read, 0, {{QStringLiteral("COD_CUEN"), QStringLiteral("777-9")}}));
    // Nothing under the old account and one row under the new one: the key was changed in place,
    // not copied to a second row.
    EXPECT_TRUE(fetchRecords(*s, filters({{"COD_CUEN", account}})).rows.isEmpty());
    read = fetchRecords(*s, filters({{"COD_CUEN", QStringLiteral("777-9")}}));
    ASSERT_EQ(read.rows.size(), 1);

    s->applyChange(QStringLiteral("DtsPNmECoPr"), deleteOf(read, 0));
    EXPECT_TRUE(fetchRecords(*s, filters({{"COD_CUEN", QStringLiteral("777-9")}})).rows.isEmpty());
    // Back to twelve, so the delete took the one row and left the others.
    EXPECT_EQ(fetchRecords(*s).rows.size(), 12);
}

// Another client's forged audit stamp: a user, a time and an operation of
// its own choosing, on the insert and on the update.
TEST_P(RecordProviderTest, auditStampIsTheServersWhateverTheClientSends)
{
    // An empty user code would make the later comparison pass on a stamp left blank, hence the
    // assertion that follows. The forged user also has to differ from the session's for the check
    // to prove anything.
    auto s = connect();
    const QString user = s->session().userCode;
    ASSERT_FALSE(user.isEmpty());
    // Time is asked of the server, not taken from QDateTime::currentDateTime(), because the stamp
    // is compared with it: two clocks a little apart would make the bounds fail at random.
    const auto serverNow = [&] {
        QVariantList none;
        return s->call(QStringLiteral("BuscarFechaServidor"), none).toDateTime();
    };
    const QString account = QStringLiteral("777-000333-44");
    const QHash<QString, QVariant> forged{{QStringLiteral("ACT_USUA"), QStringLiteral("LUCIA")},
                                          {QStringLiteral("ACT_HORA"), QDateTime(QDate(1999, 1, 1), QTime(0, 0))},
                                          {QStringLiteral("ACT_ESTA"), QStringLiteral("X")}};
    // Brackets the stored time between a reading taken before the write and one taken now, as its
    // exact value cannot be known. The forged 1999 date falls below the lower bound. An ASSERT in
    // here leaves only the lambda; the test itself goes on.
    const auto expectServersStamp = [&](const QDateTime& before, const QString& operation) {
        const DataPacket read = fetchRecords(*s, filters({{"COD_CUEN", account}}));
        ASSERT_EQ(read.rows.size(), 1);
        const auto stored = rowOf(read, 0);
        EXPECT_EQ(stored[QStringLiteral("ACT_USUA")].toString(), user);
        EXPECT_EQ(stored[QStringLiteral("ACT_ESTA")].toString(), operation);
        const QDateTime at = stored[QStringLiteral("ACT_HORA")].toDateTime();
        EXPECT_LE(before, at) << at.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_LE(at, serverNow()) << at.toString(Qt::ISODateWithMs).toStdString();
    };

    // The forged values go in last, over whatever newRecord put in those fields, so the insert
    // really carries them.
    QHash<QString, QVariant> values = newRecord(account);
    for (auto it = forged.begin(); it != forged.end(); ++it)
        values[it.key()] = it.value();
    const QDateTime beforeInsert = serverNow();
    s->applyChange(QStringLiteral("DtsPNmECoPr"), insertOf(values));
    expectServersStamp(beforeInsert, QStringLiteral("A"));

    // An update that changes nothing but the stamp is still stamped anew.
    const DataPacket read = fetchRecords(*s, filters({{"COD_CUEN", account}}));
    ASSERT_EQ(read.rows.size(), 1);
    // Read after the insert and before the update. A stamp left over from the insert would fall
    // before this moment, or at best equal it, and its operation would still be "A" instead of
    // "M".
    const QDateTime beforeUpdate = serverNow();
    s->applyChange(QStringLiteral("DtsPNmECoPr"), updateOf(read, 0, forged));
    expectServersStamp(beforeUpdate, QStringLiteral("M"));
}

// Both clients read before either writes, so the second one's originals are stale by the time it
// saves. Reading again after the first write would remove the conflict the test is about.
TEST_P(RecordProviderTest, secondWriterOfTheSameRecordIsRefusedAndTheFirstWritersDataStays)
{
    auto first = connect();
    auto second = connect();
    const DataPacket readByFirst = fetchRecords(*first);
    const DataPacket readBySecond = fetchRecords(*second);
    const int row = 3;

    first->applyChange(QStringLiteral("DtsPNmECoPr"),
                       updateOf(readByFirst, row, {{QStringLiteral("CAR_GORD"), QStringLiteral("Primer Editor")}}));
    // The second writer also changes MED_PAGO, which the first left alone. A server that merged
    // field by field could let that half through; the whole change has to be refused.
    const QString message = refusal([&] {
        second->applyChange(QStringLiteral("DtsPNmECoPr"),
                            updateOf(readBySecond, row,
                                     {{QStringLiteral("CAR_GORD"), QStringLiteral("Segundo Editor")},
                                      {QStringLiteral("MED_PAGO"), QStringLiteral("EF")}}));
    });
    EXPECT_TRUE(message.contains(QStringLiteral("Otro usuario modificó o borró este registro")))
        << message.toStdString();

    const DataPacket after = fetchRecords(*second);
    // The same position can be used after the write because CAR_GORD is not part of the sort key,
    // so the row has not moved.
    const auto stored = rowOf(after, row);
    EXPECT_EQ(stored[QStringLiteral("CAR_GORD")], QVariant(QStringLiteral("Primer Editor")));
    EXPECT_EQ(stored[QStringLiteral("MED_PAGO")], rowOf(readByFirst, row)[QStringLiteral("MED_PAGO")]);
}

// Covers the two ways a row can slip away from a waiting client: row 0 is changed, row 1 is
// deleted. The second client works from one packet read at the start, while the first reads afresh
// before each of its writes so that its own are accepted.
TEST_P(RecordProviderTest, deleteOfARowChangedOrDeletedByAnotherConnectionIsRefused)
{
    auto first = connect();
    auto second = connect();
    const DataPacket read = fetchRecords(*second);

    first->applyChange(QStringLiteral("DtsPNmECoPr"),
                       updateOf(fetchRecords(*first), 0, {{QStringLiteral("TIP_EXDR"), 14}}));
    // The delete does not touch TIP_EXDR, yet it is refused because the row no longer holds the
    // values the client saw. Otherwise a user could delete data they never read.
    EXPECT_FALSE(refusal([&] { second->applyChange(QStringLiteral("DtsPNmECoPr"), deleteOf(read, 0)); }).isEmpty());

    first->applyChange(QStringLiteral("DtsPNmECoPr"), deleteOf(fetchRecords(*first), 1));
    EXPECT_FALSE(refusal([&] { second->applyChange(QStringLiteral("DtsPNmECoPr"), deleteOf(read, 1)); }).isEmpty());
    // An update of a vanished row must be reported as well: in SQL it simply affects no rows,
    // which is not an error unless someone checks the count.
    EXPECT_FALSE(refusal([&] {
                     second->applyChange(QStringLiteral("DtsPNmECoPr"),
                                         updateOf(read, 1, {{QStringLiteral("CAR_GORD"), QStringLiteral("x")}}));
                 }).isEmpty());

    const DataPacket after = fetchRecords(*second);
    // One row fewer, from the first client's delete alone. Row 0 is still there with the first
    // client's 14, so the refused delete left it whole.
    EXPECT_EQ(after.rows.size(), 11);
    EXPECT_EQ(rowOf(after, 0)[QStringLiteral("TIP_EXDR")], QVariant(14));
}

// The row's identity is the database's: a record whose key another user
// changed is found by it, a row put in the place of the one read (same
// key, same values) is not taken for it, and no client sets or changes it.
TEST_P(RecordProviderTest, theIdentityFindsTheRowReadWhateverItsKeyBecame)
{
    auto first = connect();
    auto second = connect();
    const DataPacket read = fetchRecords(*second);
    const int row = 2;
    const QVariant identity = rowOf(read, row)[QStringLiteral("IDE_ECPR")];
    ASSERT_FALSE(identity.isNull());
    // Filters on the identity alone, so a row is found whatever its key columns hold at the time.
    const auto byIdentity = [&](zorvik::RemoteServer& s) { return fetchRecords(s, filters({{"IDE_ECPR", identity}})); };

    // Another user's new account: the same record, found by its identity.
    first->applyChange(
        QStringLiteral("DtsPNmECoPr"),
        updateOf(fetchRecords(*first), row, {{QStringLiteral("COD_CUEN"), QStringLiteral("0570-9999")}}));
    const DataPacket moved = byIdentity(*second);
    ASSERT_EQ(moved.rows.size(), 1);
    EXPECT_EQ(rowOf(moved, 0)[QStringLiteral("COD_CUEN")], QVariant(QStringLiteral("0570-9999")));
    // Taken back to the key and values read, by a delete and an insert: a
    // row of another identity, which a write of the row read does not touch.
    first->applyChange(QStringLiteral("DtsPNmECoPr"), deleteOf(moved, 0));
    // Column and value are appended by hand, to both lists, because the two are matched by
    // position.
    RecordChange again = insertOf(rowOf(read, row));
    again.columns.append(ColumnDef{QStringLiteral("IDE_ECPR"), FieldType::Integer, 0, false});
    again.newValues.append(identity); // sent, and left to the database
    first->applyChange(QStringLiteral("DtsPNmECoPr"), again);
    // Empty shows two things at once: the number sent with the insert was ignored, and the
    // database did not hand the deleted row's number out again. Either would let an old packet
    // point at a different record.
    EXPECT_TRUE(byIdentity(*second).rows.isEmpty());
    EXPECT_TRUE(refusal([&] {
                    second->applyChange(QStringLiteral("DtsPNmECoPr"),
                                        updateOf(read, row, {{QStringLiteral("CAR_GORD"), QStringLiteral("x")}}));
                }).contains(QStringLiteral("Otro usuario modificó o borró este registro")));
    EXPECT_FALSE(refusal([&] { second->applyChange(QStringLiteral("DtsPNmECoPr"), deleteOf(read, row)); }).isEmpty());

    const DataPacket now = fetchRecords(*second);
    ASSERT_EQ(now.rows.size(), read.rows.size());
    // Looked up by account instead of by position, so the check does not assume where the
    // reinserted row sorts.
    const auto stored = rowOf(now, rowWithAccount(now, rowOf(read, row)[QStringLiteral("COD_CUEN")].toString()));
    EXPECT_NE(stored[QStringLiteral("IDE_ECPR")], identity);
    EXPECT_EQ(stored[QStringLiteral("CAR_GORD")], rowOf(read, row)[QStringLiteral("CAR_GORD")]);
    // Tries to give row 0 the identity of another existing row. The wording is checked too, so
    // that a refusal for some other reason, such as a stale row, does not pass for this one.
    const QString changed = refusal([&] {
        second->applyChange(QStringLiteral("DtsPNmECoPr"),
                            updateOf(now, 0, {{QStringLiteral("IDE_ECPR"), stored[QStringLiteral("IDE_ECPR")]}}));
    });
    EXPECT_TRUE(changed.contains(QStringLiteral("no se puede cambiar"))) << changed.toStdString();
}

// Looks for the word "duplicado" in both messages, since a refusal alone could as well come from a
// stale row or a bad value.
TEST_P(RecordProviderTest, duplicateKeyIsRefusedAsADuplicate)
{
    auto s = connect();
    const DataPacket read = fetchRecords(*s);
    // A copy of row 2 with another POS_CINS, which is not a key column: the clash must come from
    // the key and not from the rows being identical.
    QHash<QString, QVariant> copy = rowOf(read, 2);
    copy[QStringLiteral("POS_CINS")] = QStringLiteral("otra posición");
    const QString onInsert = refusal([&] { s->applyChange(QStringLiteral("DtsPNmECoPr"), insertOf(copy)); });
    EXPECT_TRUE(onInsert.contains(QStringLiteral("duplicado"))) << onInsert.toStdString();

    // An update whose new key is that of another row.
    const QString onUpdate = refusal([&] {
        s->applyChange(QStringLiteral("DtsPNmECoPr"),
                       updateOf(read, 3,
                                {{QStringLiteral("COD_SECC"), rowOf(read, 2)[QStringLiteral("COD_SECC")]},
                                 {QStringLiteral("TIP_ECPR"), rowOf(read, 2)[QStringLiteral("TIP_ECPR")]},
                                 {QStringLiteral("COD_CCOS"), rowOf(read, 2)[QStringLiteral("COD_CCOS")]},
                                 {QStringLiteral("COD_ENTI"), rowOf(read, 2)[QStringLiteral("COD_ENTI")]},
                                 {QStringLiteral("COD_CUEN"), rowOf(read, 2)[QStringLiteral("COD_CUEN")]},
                                 {QStringLiteral("TIP_CUEN"), rowOf(read, 2)[QStringLiteral("TIP_CUEN")]}}));
    });
    EXPECT_TRUE(onUpdate.contains(QStringLiteral("duplicado"))) << onUpdate.toStdString();

    const DataPacket after = fetchRecords(*s);
    // Whole rows are compared, stamps and identities included, so even a write that put back the
    // same values would show.
    EXPECT_EQ(after.rows, read.rows);
}

TEST_P(RecordProviderTest, emptyKeyColumnIsRefusedBeforeWritingWithItsLabel)
{
    // One key column per case, with the value that counts as empty and the label the message must
    // use. COD_SECC appears twice because a text of blanks only is as empty as a null.
    struct Case {
        const char* column;
        QVariant value;
        const char* label;
    };
    const Case cases[] = {
        {"COD_EMPR", QVariant(), "Empresa"},
        {"COD_SECC", QVariant(), "Cod. Seccional"},
        {"COD_SECC", QStringLiteral("   "), "Cod. Seccional"},
        {"TIP_ECPR", QVariant(), "Tipo Encabezado"},
        {"COD_CCOS", QVariant(), "Campo Relacionado"},
        {"TIP_ENTI", QVariant(), "Tipo Entidad"},
        {"COD_ENTI", QVariant(), "Cod. Entidad"},
        {"COD_CUEN", QVariant(), "Nro. Cuenta"},
        {"TIP_CUEN", QVariant(), "Tipo de Cuenta"},
    };
    auto s = connect();
    const DataPacket read = fetchRecords(*s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // Starts from a complete record each time and spoils one column, so the message can only
        // be about that one. In the COD_CUEN case the account given here is itself replaced.
        QHash<QString, QVariant> values = newRecord(QStringLiteral("555-NULL"));
        values[QString::fromLatin1(c.column)] = c.value;
        const QString onInsert = refusal([&] { s->applyChange(QStringLiteral("DtsPNmECoPr"), insertOf(values)); });
        EXPECT_TRUE(onInsert.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.label))))
            << onInsert.toStdString();
        // The same rule on an update. Only the label's words are looked for here, while the
        // insert's message must have them in quotes.
        const QString onUpdate = refusal([&] {
            s->applyChange(QStringLiteral("DtsPNmECoPr"),
                           updateOf(read, 0, {{QString::fromLatin1(c.column), c.value}}));
        });
        EXPECT_TRUE(onUpdate.contains(QString::fromUtf8(c.label))) << onUpdate.toStdString();
    }
    EXPECT_EQ(fetchRecords(*s).rows, read.rows);
}

// Each change starts out valid and is broken in a single way, so that a refusal points to one
// check. Only the fact of the refusal is tested, not its wording.
TEST_P(RecordProviderTest, malformedChangesAreRefusedAndWriteNothing)
{
    auto s = connect();
    const DataPacket read = fetchRecords(*s);

    RecordChange unknownColumn = insertOf(newRecord(QStringLiteral("555-X")));
    // NOM_SECC is not among the provider's columns. Its value is added as well, to keep the lists
    // of equal length; otherwise this would repeat the "fewer values" case.
    unknownColumn.columns.append(ColumnDef{QStringLiteral("NOM_SECC"), FieldType::Text, 0, false});
    unknownColumn.newValues.append(QStringLiteral("x"));

    RecordChange partialUpdate = updateOf(read, 0, {{QStringLiteral("CAR_GORD"), QStringLiteral("x")}});
    // The same index goes from all three lists, so they stay in step and what is wrong is the
    // missing column, not the counts. Accepting it would let an update find its row without
    // comparing the stamp.
    partialUpdate.columns.removeAt(1); // ACT_HORA: no longer found by every value
    partialUpdate.oldValues.removeAt(1);
    partialUpdate.newValues.removeAt(1);

    RecordChange tooLong = insertOf(newRecord(QStringLiteral("555-Y")));
    tooLong.newValues[14] = QStringLiteral("TTT"); // MED_PAGO, two wide

    RecordChange notANumber = insertOf(newRecord(QStringLiteral("555-Z")));
    notANumber.newValues[3] = QStringLiteral("uno"); // COD_EMPR

    RecordChange missingValues = deleteOf(read, 0);
    // Only the values lose an entry, so the last column has none. Pairing them by position without
    // checking the lengths first would read past the end of the list.
    missingValues.oldValues.removeLast();

    const std::pair<const char*, RecordChange> cases[] = {
        {"unknown column", unknownColumn},
        {"update without every column", partialUpdate},
        {"text wider than its column", tooLong},
        {"text in a number column", notANumber},
        {"fewer values than columns", missingValues},
    };
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(refusal([&] { s->applyChange(QStringLiteral("DtsPNmECoPr"), change); }).isEmpty());
    }
    // Checked once after all the cases: a single partial write by one of them would show here.
    EXPECT_EQ(fetchRecords(*s).rows, read.rows);
}

// Widths count characters, as both databases do: a text of emoji as wide as
// its column is stored whole, one character more is refused naming the
// field and its width.
TEST_P(RecordProviderTest, widthsCountCharactersNotUtf16Units)
{
    auto s = connect();
    // An emoji of this kind takes two UTF-16 units, so QString::size() gives 32 for these sixteen
    // characters. A width check based on size() would refuse them in a column of 16.
    const QString sixteenEmoji = QString(QStringLiteral("😀")).repeated(16);
    QHash<QString, QVariant> values = newRecord(QStringLiteral("555-E"));
    values[QStringLiteral("CAR_GORD")] = sixteenEmoji;
    // Two characters in three units, exactly filling MED_PAGO's width of two.
    values[QStringLiteral("MED_PAGO")] = QStringLiteral("A😀");
    // Fifteen letters and an emoji: sixteen characters in seventeen units, well inside the 128 of
    // POS_CINS. What matters here is that the pair at the end is not cut in half.
    values[QStringLiteral("POS_CINS")] = QStringLiteral("ABCDEFGHIJKLMNO😀");
    s->applyChange(QStringLiteral("DtsPNmECoPr"), insertOf(values));
    const DataPacket read = fetchRecords(*s, filters({{"COD_CUEN", QStringLiteral("555-E")}}));
    ASSERT_EQ(read.rows.size(), 1);
    for (const char* column : {"CAR_GORD", "MED_PAGO", "POS_CINS"})
        EXPECT_EQ(rowOf(read, 0)[QLatin1String(column)], values[QLatin1String(column)]) << column;
    // Asks the database through a separate path, so the count does not pass through the provider's
    // own reading of the text.
    EXPECT_EQ(otherProgram(QStringLiteral("SELECT length(CAR_GORD) FROM NM_ECOPR WHERE COD_CUEN = '555-E'")),
              QVariantList{16})
        << "the database counts the same characters";

    values[QStringLiteral("COD_CUEN")] = QStringLiteral("555-F");
    // Seventeen characters, or 34 units. The message must say 17, the number a user would count,
    // which also shows that the limit and the text are measured in the same way.
    values[QStringLiteral("CAR_GORD")] = sixteenEmoji + QStringLiteral("😀");
    const QString refused = refusal([&] { s->applyChange(QStringLiteral("DtsPNmECoPr"), insertOf(values)); });
    EXPECT_TRUE(refused.contains(QStringLiteral("\"Cargo Ordenador\" tiene 17 caracteres y el campo admite 16")))
        << refused.toStdString();
    EXPECT_TRUE(fetchRecords(*s, filters({{"COD_CUEN", QStringLiteral("555-F")}})).rows.isEmpty());
}

// A time stored by another program that the client's zone skips (clocks go
// forward in Madrid at 02:00 that day) reads as stored, and an update that
// leaves it finds the record by it and keeps it.
TEST_P(RecordProviderTest, aStoredTimeReadsAsStoredWhateverTheClientsTimeZone)
{
    if (!zorvik::test::ScopedTimeZone::known("Europe/Madrid"))
        GTEST_SKIP() << "no time zone data on this machine";
    // Set before connecting, and kept in a named variable so that it lasts to the end of the test;
    // an unnamed temporary would be gone before the first read.
    const zorvik::test::ScopedTimeZone madrid(":Europe/Madrid");
    auto s = connect();
    const QString account = rowOf(fetchRecords(*s), 0)[QStringLiteral("COD_CUEN")].toString();
    // Written outside the server because a change sent through applyChange would get the server's
    // own stamp in place of this time.
    otherProgram(
        QStringLiteral("UPDATE NM_ECOPR SET ACT_HORA = '2024-03-31 02:30:00.000' WHERE COD_CUEN = '%1'").arg(account));
    DataPacket read = fetchRecords(*s, filters({{"COD_CUEN", account}}));
    ASSERT_EQ(read.rows.size(), 1);
    const QDateTime stored = rowOf(read, 0)[QStringLiteral("ACT_HORA")].toDateTime();
    ASSERT_TRUE(stored.isValid());
    EXPECT_EQ(stored.date(), QDate(2024, 3, 31));
    EXPECT_EQ(stored.time(), QTime(2, 30));

    // The row is found again by the time as read (the server then stamps
    // the change with its own clock).
    s->applyChange(QStringLiteral("DtsPNmECoPr"),
                   updateOf(read, 0, {{QStringLiteral("CAR_GORD"), QStringLiteral("Tesorero")}}));
    // Read as text, so no date conversion on the client's side can hide a wrong value. One string
    // carries both facts: the time before the bar, the field after it.
    const QVariantList after = otherProgram(
        QStringLiteral("SELECT CAST(ACT_HORA AS TEXT) || '|' || CAR_GORD FROM NM_ECOPR WHERE COD_CUEN = '%1'")
            .arg(account));
    ASSERT_EQ(after.size(), 1);
    EXPECT_FALSE(after.first().toString().startsWith(QStringLiteral("2024-03-31 02:30:00")))
        << "stamped anew: " << after.first().toString().toStdString();
    // Trimmed because CAR_GORD is a fixed-width column and may come with blanks after the text
    // when read directly.
    EXPECT_TRUE(after.first().toString().trimmed().endsWith(QStringLiteral("|Tesorero")))
        << after.first().toString().toStdString();
}

// Checks filters by the number of rows they let through. The three company cases add up to the
// unfiltered total, 9 + 4 + 3 = 16, so no row is lost or counted twice between them.
TEST_P(RecordProviderTest, filterParamsSelectRows)
{
    auto s = connect();
    // Accounts that differ only where a wildcard would match anything.
    for (const char* account : {"50%_A", "50XYA", "50%ZA", "50\\_B"})
        s->applyChange(QStringLiteral("DtsPNmECoPr"), insertOf(newRecord(QString::fromLatin1(account))));

    struct Case {
        const char* what;
        zorvik::ParamList params;
        int rows;
    };
    // Taken as wildcards, "50%_" would match all four added accounts; taken literally it matches
    // only 50%_A. If the backslash worked as an escape, "50\_" would look for 50_ and miss 50\_B.
    // The null case must become an IS NULL test, since comparing with = NULL matches nothing in
    // SQL.
    const Case cases[] = {
        {"no filter", {}, 16},
        {"company", filters({{"COD_EMPR", 1}}), 9},
        {"company and header type", filters({{"COD_EMPR", 1}, {"TIP_ECPR", QStringLiteral("E")}}), 2},
        {"names without regard to case", filters({{"cod_empr", 2}}), 4},
        {"number typed as text", filters({{"COD_EMPR", QStringLiteral("3")}}), 3},
        {"at least and at most", filters({{"COD_CONT__GE", 20}, {"COD_CONT__LE", 30}}), 10},
        {"begins with", filters({{"COD_CUEN__LIKE", QStringLiteral("045-")}}), 2},
        {"begins with, letter case ignored", filters({{"NOM_EXDR__LIKE", QStringLiteral("MINISTERIO")}}), 3},
        {"percent and underscore match themselves", filters({{"COD_CUEN__LIKE", QStringLiteral("50%_")}}), 1},
        {"backslash matches itself", filters({{"COD_CUEN__LIKE", QStringLiteral("50\\_")}}), 1},
        {"null value", filters({{"CAR_GXDR", QVariant()}}), 2},
        {"fixed text matched without padding", filters({{"COD_SECC", QStringLiteral("01   ")}}), 3},
        {"date-times as instants",
         filters({{"ACT_HORA__GE", QDateTime(QDate(2024, 5, 8), QTime(16, 10, 27))},
                  {"ACT_HORA__LE", QDateTime(QDate(2024, 6, 14), QTime(11, 11, 11))}}),
         3},
        {"date-time equal", filters({{"ACT_HORA", QDateTime(QDate(2024, 1, 20), QTime(9, 0))}}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fetchRecords(*s, c.params).rows.size(), c.rows);
    }
}

// A filter that is not understood must be refused, not skipped: ignoring it would return rows the
// caller believes were filtered out.
TEST_P(RecordProviderTest, unknownFiltersAndOtherStatementsAreRefused)
{
    auto s = connect();
    // Three different faults: a column the table does not have, a suffix that is not supported,
    // and a text comparison on a number column.
    EXPECT_FALSE(refusal([&] { fetchRecords(*s, filters({{"NOM_SECC", QStringLiteral("x")}})); }).isEmpty());
    EXPECT_FALSE(refusal([&] { fetchRecords(*s, filters({{"COD_EMPR__GT", 1}})); }).isEmpty());
    EXPECT_FALSE(refusal([&] { fetchRecords(*s, filters({{"COD_EMPR__LIKE", QStringLiteral("1")}})); }).isEmpty());
    // Exactly the dataset's statement (blanks around it aside), or nothing.
    for (const char* other :
         {"SELECT * FROM NM_ECOPR WHERE COD_EMPR = 1", "SELECT * FROM NM_ECOPR; DELETE FROM NM_ECOPR",
          "SELECT * FROM GN_USUAR", "select * from nm_ecopr"})
        EXPECT_FALSE(
            refusal([&] { s->fetch(QStringLiteral("DtsPNmECoPr"), QString::fromLatin1(other), {}); }).isEmpty())
            << other;
    // No text at all stands for the provider's own statement, so a client need not send it.
    EXPECT_EQ(s->fetch(QStringLiteral("DtsPNmECoPr"), QString(), {}).rows.size(), 12);
    EXPECT_EQ(s->fetch(QStringLiteral("DtsPNmECoPr"), QStringLiteral("  SELECT * FROM NM_ECOPR \n"), {}).rows.size(),
              12);
}

// Uses a second provider with its own table, to show that writing and reading back are not tied to
// the records one.
TEST_P(RecordProviderTest, notesAreReadAndWrittenPerFormAndRecord)
{
    auto s = connect();
    const QString provider = QStringLiteral("DtsPGnNotas");
    RecordChange add;
    add.kind = RecordChange::Kind::Insert;
    // All the columns are declared as Text although the values include a number and a date-time;
    // the insert is accepted all the same.
    for (const char* c : {"COD_EMPR", "NOM_FORM", "LLA_NOTA", "TXT_NOTA", "ACT_USUA", "ACT_HORA"})
        add.columns.append(ColumnDef{QString::fromLatin1(c), FieldType::Text, 0, false});
    // The third value joins eight parts with semicolons, in step with the record's eight key
    // columns, and so ties the note to one record. The note's own text has a line break and an ñ
    // to show that both survive.
    add.newValues = {1,
                     QStringLiteral("FrmNmECoPr"),
                     QStringLiteral("1;1;E;1;BAN;1;318-045127-02;AHR"),
                     QStringLiteral("Cuenta pagadora principal.\nRevisar cada año."),
                     QStringLiteral("ANA"),
                     QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5))};
    s->applyChange(provider, add);

    const DataPacket read = s->fetch(provider, QStringLiteral("SELECT * FROM GN_NOTAS"),
                                     filters({{"NOM_FORM", QStringLiteral("FrmNmECoPr")}}));
    ASSERT_EQ(read.rows.size(), 1);
    EXPECT_EQ(rowOf(read, 0)[QStringLiteral("TXT_NOTA")], add.newValues[3]);
    // Position 3 is TXT_NOTA in this packet as in the insert above, and the edit below changes it
    // by that index. Text, unlike FixedText, marks a column without a fixed width.
    EXPECT_EQ(read.columns[3].type, FieldType::Text);

    RecordChange edit;
    edit.kind = RecordChange::Kind::Update;
    edit.columns = read.columns;
    // Old and new start as the same row and differ in one value, so the row is found by what was
    // read and just the note's text changes.
    edit.oldValues = read.rows[0];
    edit.newValues = read.rows[0];
    edit.newValues[3] = QStringLiteral("Sin observaciones.");
    s->applyChange(provider, edit);
    // Read without statement or filters; taking row 0 is enough because this note is the only one
    // in the table.
    EXPECT_EQ(rowOf(s->fetch(provider, {}, {}), 0)[QStringLiteral("TXT_NOTA")],
              QVariant(QStringLiteral("Sin observaciones.")));
    // The read-only providers take no changes.
    EXPECT_FALSE(refusal([&] { s->applyChange(QStringLiteral("DtsPTemporal"), edit); }).isEmpty());
}

// Runs the whole suite once per database with the same expected values, so a difference in
// sorting, padding or text comparison between the two shows up as a failure in one of them.
INSTANTIATE_TEST_SUITE_P(Backends, RecordProviderTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

} // namespace
} // namespace appsrv::test
