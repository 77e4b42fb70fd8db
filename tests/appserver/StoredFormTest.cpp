// Rows that another program wrote in forms this server does not write can
// be edited and deleted once, and a change made meanwhile in the stored form
// alone is still a change.
#include "tests/appserver/ServerFixture.h"

#include "components/ClientDataSet.h"
#include "components/Connection.h"

#include <QDateTime>

namespace appsrv::test {
namespace {

using zorvik::DataPacket;
using zorvik::RecordChange;

// Three of the tests insert a record through the server, rewrite it directly in the database with
// otherProgram(), and then edit it through applyChange() or a ClientDataSet; two of them go on to
// delete it. A change carries the values its sender last held, and the server must find the row by
// them even when a stored form has no exact typed value. The order matters: a packet read before
// the last rewrite is stale and must be refused. The last test sends text that must be turned down
// before any row is touched. kRecords names the provider that all these changes go through.
const QString kRecords = QStringLiteral("DtsPNmECoPr");

class StoredFormTest : public ServerTest {
protected:
    // The stored form of `column` of the record with `account`, as the
    // database shows it (SQLite's quote() also tells text from number).
    QString storedForm(const QString& column, const QString& account) const
    {
        // The cast makes PostgreSQL itself spell out values such as infinity or a BC date, so the
        // comparison does not depend on how a date type would carry them.
        const QString shown =
            isPostgres() ? QStringLiteral("CAST(%1 AS TEXT)").arg(column) : QStringLiteral("quote(%1)").arg(column);
        // LIKE with a wildcard at both ends also finds an account stored with padding. It would
        // match a longer account too, OTRO-1 inside OTRO-10, so accounts present together must not
        // contain one another.
        return otherProgram(QStringLiteral("SELECT %1 FROM NM_ECOPR WHERE COD_CUEN LIKE '%2%'").arg(shown, account))
            .value(0)
            .toString();
    }
};

TEST_P(StoredFormTest, rowsWrittenByAnotherProgramAreEditedAndDeletedOnce)
{
    struct Case {
        const char* what;
        Backend backend;
        const char* column;
        const char* stored;  // SQL literal another program writes
        const char* changed; // the same column changed by it once more
    };
    const Case cases[] = {
        {"date-time with microseconds", Backend::SQLite, "ACT_HORA", "'2024-02-05 08:15:30.123456'",
         "'2024-02-05 08:15:30.123457'"},
        {"date-time with an offset", Backend::SQLite, "ACT_HORA", "'2024-02-05 08:15:30+02:00'",
         "'2024-02-05 08:15:30+03:00'"},
        {"date-time with a T", Backend::SQLite, "ACT_HORA", "'2024-02-05T08:15:30'", "'2024-02-05T08:15:30.000'"},
        {"Julian day number", Backend::SQLite, "ACT_HORA", "2460345.84409722", "2460345.84409723"},
        {"impossible date", Backend::SQLite, "ACT_HORA", "'2024-02-30 10:00:00'", "'2024-02-31 10:00:00'"},
        {"text with trailing blanks", Backend::SQLite, "POS_CINS", "'Catálogo  '", "'Catálogo   '"},
        {"key text with trailing blanks", Backend::SQLite, "TIP_CUEN", "'AHR  '", "'AHR '"},
        {"text in a number column", Backend::SQLite, "NIT_ENTI", "'860.034.313'", "'860.034.314'"},
        {"infinity", Backend::PostgreSQL, "ACT_HORA", "'infinity'", "'-infinity'"},
        {"date before Christ", Backend::PostgreSQL, "ACT_HORA", "'0044-03-15 10:00:00 BC'", "'0045-03-15 10:00:00 BC'"},
        {"year after 9999", Backend::PostgreSQL, "ACT_HORA", "'10000-01-01 00:00:00'", "'10000-01-02 00:00:00'"},
    };
    auto s = connect();
    int n = 0;
    for (const Case& c : cases) {
        if (c.backend != GetParam())
            continue;
        SCOPED_TRACE(c.what);
        const QString account = QStringLiteral("OTRO-%1").arg(++n);
        const QString column = QString::fromLatin1(c.column);
        s->applyChange(kRecords, insertOf(newRecord(account)));
        const QString where = QStringLiteral(" WHERE COD_CUEN = '%1'").arg(account);
        otherProgram(QStringLiteral("UPDATE NM_ECOPR SET %1 = %2").arg(column, QString::fromLatin1(c.stored)) + where);
        const auto read = [&] { return fetchRecords(*s, filters({{"COD_CUEN__LIKE", account}})); };
        const auto edit = [&](const DataPacket& p) {
            return updateOf(p, 0, {{QStringLiteral("CAR_GORD"), QStringLiteral("Editado")}});
        };

        // A change made in the stored form alone, after the read, is refused.
        const DataPacket stale = read();
        ASSERT_EQ(stale.rows.size(), 1);
        otherProgram(QStringLiteral("UPDATE NM_ECOPR SET %1 = %2 WHERE COD_CUEN LIKE '%3%'")
                         .arg(column, QString::fromLatin1(c.changed), account));
        const QString message = refusal([&] { s->applyChange(kRecords, edit(stale)); });
        EXPECT_TRUE(message.contains(QStringLiteral("Otro usuario modificó o borró este registro")))
            << message.toStdString();
        EXPECT_FALSE(refusal([&] { s->applyChange(kRecords, deleteOf(stale, 0)); }).isEmpty());

        // Read again, it is edited; the column not edited keeps its form.
        const QString before = storedForm(column, account);
        const DataPacket fresh = read();
        ASSERT_EQ(fresh.rows.size(), 1);
        const RecordChange edited = edit(fresh);
        s->applyChange(kRecords, edited);
        // The stamp is the server's on every write: it takes the server's form.
        const bool stamp = column == QLatin1String("ACT_HORA");
        if (stamp)
            EXPECT_NE(storedForm(column, account), before);
        else
            EXPECT_EQ(storedForm(column, account), before);
        EXPECT_EQ(rowOf(read(), 0)[QStringLiteral("CAR_GORD")], QVariant(QStringLiteral("Editado")));

        // Deleted as the client holds the row after its post: read back,
        // since the server stamped it, with the note of the forms kept.
        s->applyChange(kRecords, deleteOf(read(), 0));
        EXPECT_TRUE(read().rows.isEmpty());
    }
    EXPECT_GT(n, 0);
    EXPECT_EQ(fetchRecords(*s).rows.size(), 12);
}

TEST_P(StoredFormTest, anOddStampIsReplacedByTheServersAndTheRowFoundAgainByIt)
{
    auto s = connect();
    const QString account = QStringLiteral("OTRO-FECHA");
    s->applyChange(kRecords, insertOf(newRecord(account)));
    otherProgram(
        QStringLiteral("UPDATE NM_ECOPR SET ACT_HORA = %1, CAR_GORD = 'Ordenador  ' WHERE COD_CUEN = '%2'")
            .arg(isPostgres() ? QStringLiteral("'infinity'") : QStringLiteral("'2024-02-05 08:15:30.1234'"), account));
    const auto read = [&] { return fetchRecords(*s, filters({{"COD_CUEN", account}})); };
    const DataPacket first = read();
    ASSERT_EQ(first.rows.size(), 1);
    // Every post is stamped with the server's clock: the odd date-time is
    // replaced, and the row read back is found again by the new one.
    s->applyChange(kRecords, updateOf(first, 0, {{QStringLiteral("CAR_GORD"), QStringLiteral("Uno")}}));
    const DataPacket second = read();
    ASSERT_EQ(second.rows.size(), 1);
    const QDateTime stamp = rowOf(second, 0)[QStringLiteral("ACT_HORA")].toDateTime();
    EXPECT_GT(stamp.date().year(), 2024) << stamp.toString(Qt::ISODateWithMs).toStdString();
    s->applyChange(kRecords, updateOf(second, 0, {{QStringLiteral("CAR_GORD"), QStringLiteral("Dos")}}));
    EXPECT_EQ(rowOf(read(), 0)[QStringLiteral("CAR_GORD")], QVariant(QStringLiteral("Dos")));
}

TEST_P(StoredFormTest, theScreensDataSetEditsAndDeletesSuchARow)
{
    // Shared ownership lets the connection hold the same server that the test goes on using
    // directly to check the rows.
    std::shared_ptr<zorvik::RemoteServer> server = connect();
    const QString account = QStringLiteral("OTRO-PANTALLA");
    server->applyChange(kRecords, insertOf(newRecord(account)));
    otherProgram(QStringLiteral("UPDATE NM_ECOPR SET ACT_HORA = %1 WHERE COD_CUEN = '%2'")
                     .arg(isPostgres() ? QStringLiteral("'-infinity'") : QStringLiteral("'2024-02-05 08:15:30.999999'"),
                          account));

    zorvik::Connection connection(nullptr, QStringLiteral("DCOMCnction"));
    connection.attach(server);
    zorvik::ClientDataSet ds(nullptr, QStringLiteral("QryNmECoPr"));
    ds.setRemoteServer(&connection);
    ds.setProviderName(kRecords);
    ds.setCommandText(QStringLiteral("SELECT * FROM NM_ECOPR\n"));
    // Persistent fields, in an order of their own.
    const DataPacket columns = fetchRecords(*server);
    // The fields are created from the last column to the first, so a field's position differs from
    // its column's position in the packet. Pairing them by position instead of by name would mix
    // up the values.
    for (qsizetype i = columns.columns.size() - 1; i >= 0; --i) {
        const zorvik::ColumnDef& c = columns.columns[i];
        ds.addField(c.name, c.type, c.size)->setKey(c.key);
    }
    ds.params().add(QStringLiteral("COD_CUEN"), zorvik::FieldType::Text).setValue(account);
    ds.open();
    ASSERT_EQ(ds.recordCount(), 1);
    ds.edit();
    ds.fieldByName(QStringLiteral("CAR_GORD")).setValue(QStringLiteral("Pantalla"));
    ds.post();
    // The second edit starts without opening again, so its old values are the ones the first post
    // left in the data set.
    ds.edit();
    ds.fieldByName(QStringLiteral("CAR_GXDR")).setValue(QStringLiteral("Otra vez"));
    ds.post();
    const auto stored = rowOf(fetchRecords(*server, filters({{"COD_CUEN", account}})), 0);
    EXPECT_EQ(stored[QStringLiteral("CAR_GORD")], QVariant(QStringLiteral("Pantalla")));
    EXPECT_EQ(stored[QStringLiteral("CAR_GXDR")], QVariant(QStringLiteral("Otra vez")));
    // The server is asked right afterwards, so the removal must reach it at once, without a
    // separate step to apply it.
    ds.remove();
    EXPECT_TRUE(fetchRecords(*server, filters({{"COD_CUEN", account}})).rows.isEmpty());
}

TEST_P(StoredFormTest, textTheDatabaseCannotKeepIsRefusedBeforeWriting)
{
    auto s = connect();
    const DataPacket before = fetchRecords(*s);
    // Half of a surrogate pair has no valid UTF-8 form, and PostgreSQL text cannot hold a NUL
    // character. Each bad value has ordinary text beside it, so the whole string must be examined.
    const QString loneHigh = QStringLiteral("Nombre ") + QChar(0xD800);
    const QString loneLow = QChar(0xDC00) + QStringLiteral(" final");
    const QString nul = QStringLiteral("antes") + QChar(u'\0') + QStringLiteral("después");
    for (const QString& bad : {loneHigh, loneLow, nul}) {
        QHash<QString, QVariant> values = newRecord(QStringLiteral("OTRO-MAL"));
        values[QStringLiteral("NOM_EXDR")] = bad;
        // Both ways of writing are tried, a new record and an edit of the first existing one, as
        // each could let the text through on its own.
        for (const RecordChange& change :
             {insertOf(values), updateOf(before, 0, {{QStringLiteral("NOM_EXDR"), bad}})}) {
            const QString message = refusal([&] { s->applyChange(kRecords, change); });
            // The message must name the column by its caption, which a user can recognise, and not
            // as NOM_EXDR.
            EXPECT_TRUE(message.contains(QStringLiteral("Nombre del Expedidor")) &&
                        message.contains(QStringLiteral("no puede guardar")))
                << message.toStdString();
        }
    }
    // Comparing all rows shows both that no insert left a record and that no update altered one.
    EXPECT_EQ(fetchRecords(*s).rows, before.rows);
    // A character outside the basic plane, as a whole pair, is kept as sent.
    QHash<QString, QVariant> values = newRecord(QStringLiteral("OTRO-BIEN"));
    // The last character is the pair D83C DFE6 in UTF-16, so a check that refused every surrogate
    // would wrongly turn it down.
    values[QStringLiteral("NOM_EXDR")] = QStringLiteral("Tesorería 🏦");
    s->applyChange(kRecords, insertOf(values));
    EXPECT_EQ(
        rowOf(fetchRecords(*s, filters({{"COD_CUEN", QStringLiteral("OTRO-BIEN")}})), 0)[QStringLiteral("NOM_EXDR")],
        values[QStringLiteral("NOM_EXDR")]);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoredFormTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

} // namespace
} // namespace appsrv::test
