// Rows kept as typed columns read back exactly what was stored: the same
// value, of the same type, null where it was null, through appends,
// inserts, replacements and removals, and a row's extra note keeps to it.
#include "components/RowTable.h"
#include "components/DataPacket.h"
#include "components/TypedColumn.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <random>

using namespace zorvik;

namespace {

// The type is compared apart from the value because QVariant's own equality converts between
// numbers: 3 and 3.0 would pass as equal, though a column must give back the type it was given.
void expectSame(const QVariant& got, const QVariant& want, const std::string& where)
{
    EXPECT_EQ(got.metaType(), want.metaType()) << where << ": " << want.typeName();
    EXPECT_EQ(got.isNull(), want.isNull()) << where;
    EXPECT_EQ(got, want) << where << ": " << got.toString().toStdString() << " / " << want.toString().toStdString();
}

// The values one run of the random operations draws from, chosen together because they put a
// column in a particular form; name becomes the test's name.
struct Pool {
    const char* name;
    QVariantList values; // what the operations draw from
};

// GoogleTest finds this through the argument's namespace and prints the pool's name in place of
// the bytes of the struct.
void PrintTo(const Pool& p, std::ostream* os)
{
    *os << p.name;
}

class TypedColumnOps : public ::testing::TestWithParam<Pool> {};

// What a reader stepping a result appends without a QVariant: the typed
// append where the value has one, the general append where that declines.
void appendAsAReaderDoes(TypedColumn& column, const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
        // A null int must take the general append: toInt() would turn it into 0 and the null would
        // be lost.
        return v.isNull() ? column.append(v) : column.appendInt(v.toInt());
    case QMetaType::Double:
        return v.isNull() ? column.append(v) : column.appendDouble(v.toDouble());
    case QMetaType::QString: {
        const QByteArray utf8 = v.toString().toUtf8();
        // Nulls do not reach appendUtf8. When it declines, it has left the column untouched, so
        // the general append still adds exactly one row.
        if (v.isNull() || !column.appendUtf8(utf8.constData(), utf8.size()))
            column.append(v);
        return;
    }
    default:
        return column.append(v);
    }
}

// Random appends (plain and as a reader does), inserts, replacements and
// removals, checked after each against a plain list.
TEST_P(TypedColumnOps, readBackWhatAListWouldHold)
{
    const QVariantList& pool = GetParam().values;
    // The fixed seed gives the same sequence in each run, so a failing step can be reached again.
    std::mt19937 rng(7);
    TypedColumn column;
    QVariantList model;
    for (int step = 0; step < 400; ++step) {
        const QVariant v = pool[int(rng() % pool.size())];
        // An empty list has no row to replace or remove, and a remainder by its size of zero would
        // be undefined, so the first step and those after the last removal append.
        const int op = model.isEmpty() ? 0 : int(rng() % 5);
        // Picks an existing row, from 0 to size - 1. An insert therefore never lands past the last
        // row; growth at the end comes from the two appends.
        const qsizetype at = model.isEmpty() ? 0 : qsizetype(rng() % model.size());
        switch (op) {
        case 0:
            column.append(v);
            model.append(v);
            break;
        case 1:
            column.insert(at, v);
            model.insert(at, v);
            break;
        case 2:
            column.set(at, v);
            model[at] = v;
            break;
        case 3:
            column.remove(at);
            model.removeAt(at);
            break;
        case 4:
            appendAsAReaderDoes(column, v);
            model.append(v);
            break;
        }
        // Stops here if the sizes differ, since the loop below would then read rows that the
        // column may not have.
        ASSERT_EQ(column.size(), model.size());
        for (qsizetype i = 0; i < model.size(); ++i) {
            expectSame(column.value(i), model[i], "step " + std::to_string(step) + " row " + std::to_string(i));
            EXPECT_EQ(column.isNull(i), model[i].isNull());
        }
        // Once the column has gone astray the later steps would fail as well, so the first bad
        // step ends the run and keeps the output short.
        if (HasFailure())
            return;
    }
}

const QDate kDay(2024, 2, 29);
// Carries milliseconds, so a column that kept whole seconds would be noticed.
const QDateTime kUtc(kDay, QTime(13, 45, 10, 250), Qt::UTC);

// Pools mix ordinary values with two sorts of null: an invalid QVariant, and a null that still has
// a type, such as int. Both must come back as they went in. Some values sit at the edges of a
// form: 2147483647 is the largest 32-bit integer, 1 << 40 needs more than 32 bits, and 40000 days
// before kDay falls in 1914, before the 1970 epoch. The last pool changes type from row to row, so
// no single typed form can hold it.
INSTANTIATE_TEST_SUITE_P(
    RowTable, TypedColumnOps,
    ::testing::Values(
        Pool{"integers",
             {QVariant(0), QVariant(-7), QVariant(2147483647), QVariant(), QVariant(QMetaType::fromType<int>())}},
        Pool{"longsAndBools", {QVariant(qlonglong(1) << 40), QVariant(true), QVariant(false), QVariant()}},
        Pool{"reals", {QVariant(860002964.5), QVariant(-0.25), QVariant(), QVariant(QMetaType::fromType<double>())}},
        Pool{"latin1Texts",
             {QVariant(QStringLiteral("Bogotá")), QVariant(QString()), QVariant(QStringLiteral("Ñ")),
              QVariant(QStringLiteral("Barranquilla del Norte")), QVariant(),
              QVariant(QMetaType::fromType<QString>())}},
        Pool{"widerTexts",
             {QVariant(QStringLiteral("Cali")), QVariant(QStringLiteral("Ωmega €")),
              QVariant(QStringLiteral("Medellín")), QVariant()}},
        Pool{"dates",
             {QVariant(kDay), QVariant(QDate()), QVariant(kDay.addDays(-40000)), QVariant(),
              QVariant(QMetaType::fromType<QDate>())}},
        Pool{"instants",
             {QVariant(kUtc), QVariant(kUtc.addMSecs(-1)), QVariant(QDateTime()), QVariant(),
              QVariant(QDateTime(kDay, QTime(8, 0)).toUTC())}},
        Pool{"localAndOffsetInstants",
             {QVariant(QDateTime(kDay, QTime(8, 0))), QVariant(kUtc),
              QVariant(QDateTime(kDay, QTime(9, 0), QTimeZone(-5 * 3600)))}},
        Pool{"mixedTypes",
             {QVariant(3), QVariant(QStringLiteral("tres")), QVariant(3.0), QVariant(QByteArray("\x03")),
              QVariant(QVariantList{1, QStringLiteral("a")}), QVariant()}}),
    [](const auto& info) { return std::string(info.param.name); });

// A column holds nothing for the plain nulls before its first value: they
// must still read null once a value gives it a type, past a word of bits
// and whichever way the first value comes (set over a null, inserted,
// appended as a reader does).
TEST(TypedColumn, plainNullsBeforeTheFirstValueStayNull)
{
    // The last entry is a null that has a type, so the first thing to give the column a type may
    // itself be null.
    const QVariantList firsts = {QVariant(5), QVariant(2.5), QVariant(QStringLiteral("Cali")), QVariant(kDay),
                                 QVariant(QMetaType::fromType<int>())};
    for (const QVariant& first : firsts)
        for (int how = 0; how < 3; ++how) {
            const std::string where = std::string(first.typeName()) + " way " + std::to_string(how);
            TypedColumn column;
            QVariantList model;
            // Seventy rows reach beyond 64 bits. The insertion and the removal that follow cancel
            // out in number, so 70 nulls are left when the first value arrives.
            for (int i = 0; i < 70; ++i) {
                column.append(QVariant());
                model.append(QVariant());
            }
            column.insert(3, QVariant());
            model.insert(3, QVariant());
            column.remove(10);
            model.removeAt(10);
            EXPECT_TRUE(column.isNull(0)) << where;
            if (how == 0) {
                // Row 64 is the first one past 64 bits, and the value replaces a null there
                // without changing the size.
                column.set(64, first);
                model[64] = first;
            } else if (how == 1) {
                // Puts the value between nulls: rows 65 to 69 move up by one, and those five must
                // still read null after it.
                column.insert(65, first);
                model.insert(65, first);
            } else {
                // The value lands behind the 70 nulls, at row 70, through the typed append where
                // there is one.
                appendAsAReaderDoes(column, first);
                model.append(first);
            }
            ASSERT_EQ(column.size(), model.size()) << where;
            for (qsizetype i = 0; i < model.size(); ++i) {
                expectSame(column.value(i), model[i], where + " row " + std::to_string(i));
                EXPECT_EQ(column.isNull(i), model[i].isNull()) << where << " row " << i;
            }
        }
}

// "Medellín" and "Ñuñoa" fit in one byte a character, but the omega and the euro sign do not. The
// first two texts must survive the change of form, and "Bogotá" must read back although it would
// have fitted the narrow one.
TEST(RowTable, latin1TextsReadBackAfterTheColumnTakesAWiderOne)
{
    TypedColumn column;
    for (const char* s : {"Medellín", "Ñuñoa", "Ωmega €", "Bogotá"})
        column.append(QString::fromUtf8(s));
    EXPECT_EQ(column.value(0).toString(), QStringLiteral("Medellín"));
    EXPECT_EQ(column.value(1).toString(), QStringLiteral("Ñuñoa"));
    EXPECT_EQ(column.value(2).toString(), QStringLiteral("Ωmega €"));
    EXPECT_EQ(column.value(3).toString(), QStringLiteral("Bogotá"));
}

// A stored text is read as it is, without its trailing blanks, or padded
// to a width, in the column's one-byte and two-byte forms alike; a null, a
// number or a missing column gives none, and a text as wide is not padded.
TEST(RowTable, textIsReadAsStoredTrimmedOrPaddedToAWidth)
{
    // Six characters counting the trailing blank: padding to 8 adds two more, and trimming leaves
    // five.
    const QString wide = QStringLiteral("Ωmega ");
    // Column 0 has a text with trailing blanks, a null and a text without blanks; column 1 has
    // numbers. Together with an index past the last column, that gives the three ways of having no
    // text.
    RowTable latin1({{QStringLiteral("Bogotá  "), 7}, {QVariant(), 8}, {QStringLiteral("Medellín"), 9}});
    RowTable utf16({{wide, 1}});
    // want is empty when text() must report that there is no text, which differs from an empty
    // text.
    struct Case {
        const RowTable* rows;
        qsizetype row;
        int column;
        TextForm form;
        std::optional<QString> want;
    };
    // "Bogotá" with its two blanks is 8 characters, so padding to 10 brings the blanks to four. A
    // width of 3 leaves "Medellín" whole, since padTo lengthens and does not cut.
    const Case cases[] = {
        {&latin1, 0, 0, {}, QStringLiteral("Bogotá  ")},
        {&latin1, 0, 0, {.trimEnd = true}, QStringLiteral("Bogotá")},
        {&latin1, 0, 0, {.padTo = 10}, QStringLiteral("Bogotá    ")},
        {&latin1, 2, 0, {.padTo = 8}, QStringLiteral("Medellín")},
        {&latin1, 2, 0, {.padTo = 3}, QStringLiteral("Medellín")},
        {&latin1, 1, 0, {.padTo = 10}, std::nullopt},
        {&latin1, 0, 1, {.padTo = 10}, std::nullopt},
        {&latin1, 0, 2, {}, std::nullopt},
        {&utf16, 0, 0, {.padTo = 8}, wide + QStringLiteral("  ")},
        {&utf16, 0, 0, {.trimEnd = true}, QStringLiteral("Ωmega")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << ", column " << c.column << ", trim " << c.form.trimEnd
                                        << ", pad " << c.form.padTo);
        EXPECT_EQ(c.rows->text(c.row, c.column, c.form), c.want);
    }
}

TEST(RowTable, utf8BeyondLatin1OrInvalidIsDeclinedAndLeavesTheColumnAsItWas)
{
    TypedColumn column;
    // The length is given in bytes: the accented letter takes two in UTF-8, so these six
    // characters count as 7.
    ASSERT_TRUE(column.appendUtf8("Bogot\xc3\xa1", 7));
    // Some of these are well-formed text outside Latin-1 and others are malformed, such as "ab"
    // followed by a lead byte with nothing after it. The column declines both sorts alike, and the
    // caller has to fall back on the general append.
    for (const QByteArray& bytes : {QByteArray("\xce\xa9mega"), QByteArray("ab\xc3"), QByteArray("\xc3("),
                                    QByteArray("\xe2\x82\xac"), QByteArray("\xc0\x80")})
        EXPECT_FALSE(column.appendUtf8(bytes.constData(), bytes.size())) << bytes.toHex().toStdString();
    ASSERT_TRUE(column.appendUtf8("", 0));
    // Two rows, from the two accepted appends, show that the five declined ones added nothing. The
    // empty text counts as a row and reads back as a text, not as a null.
    ASSERT_EQ(column.size(), 2);
    expectSame(column.value(0), QVariant(QStringLiteral("Bogotá")), "row 0");
    expectSame(column.value(1), QVariant(QString()), "row 1");

    TypedColumn numbers;
    numbers.appendInt(4);
    EXPECT_FALSE(numbers.appendUtf8("4", 1)); // not a column of text
    EXPECT_EQ(numbers.size(), 1);
}

// Texts longer than a word of eight bytes, with the characters beyond ASCII
// (or a sequence that is not Latin-1) before, on and after a word's edge,
// each appended after a text already in the column.
TEST(RowTable, utf8OfEveryLengthDecodesWhereverItsAccentsFall)
{
    const struct {
        const char* utf8;
        bool latin1;
    } cases[] = {
        {"Rodr\xc3\xadguez Casta\xc3\xb1o", true},
        {"abcdefgh", true},
        {"abcdefghijklmnopq", true},
        {"\xc3\x81ngela Mar\xc3\xad"
         "a",
         true},                                             // first byte
        {"abcdefg\xc3\xa9xyz", true},                       // across the edge of the first word
        {"abcdefgh\xc3\xa9", true},                         // right after it
        {"abcdefghijklmn\xc3\xb1", true},                   // the last character
        {"\xc2\xa0\xc2\xa0\xc2\xa0\xc2\xa0\xc2\xa0", true}, // nothing but two-byte characters
        {"abcdefgh\xe2\x82\xac", false},                    // beyond Latin-1, after a whole word
        {"abcdefg\xce\xa9mega", false},                     // beyond Latin-1, across the edge
        {"abcdefghij\xc3", false},                          // cut after a first byte
        {"abcdefghij\x80zz", false},                        // a continuation byte alone
        {"abcdefgh\xc3(zzzzzz", false},                     // a first byte without its continuation
    };
    for (const auto& c : cases) {
        const QByteArray utf8(c.utf8);
        TypedColumn column;
        ASSERT_TRUE(column.appendUtf8("Bogot\xc3\xa1", 7));
        EXPECT_EQ(column.appendUtf8(utf8.constData(), utf8.size()), c.latin1) << utf8.toHex().toStdString();
        ASSERT_EQ(column.size(), c.latin1 ? 2 : 1) << utf8.toHex().toStdString();
        expectSame(column.value(0), QVariant(QStringLiteral("Bogotá")), utf8.toHex().toStdString() + " row 0");
        if (c.latin1)
            expectSame(column.value(1), QVariant(QString::fromUtf8(utf8)), utf8.toHex().toStdString() + " row 1");
        ASSERT_TRUE(column.appendUtf8("fin", 3)); // what a refused text left behind shows here
        expectSame(column.value(column.size() - 1), QVariant(QStringLiteral("fin")), utf8.toHex().toStdString());
    }
}

// Rows filled a column at a time, one with the server's note, read as the
// same rows appended whole.
TEST(RowTable, rowsFilledInPlaceReadAsTheSameRowsAppended)
{
    // A third cell in a table of two columns; it is a list itself, so it shares no type with the
    // ordinary cells.
    const QVariant note = QVariantList{QVariant(), 860002964.5};
    const QList<Row> rows{
        {1, QStringLiteral("Uno")}, {2, QStringLiteral("Dos"), note}, {QVariant(), QStringLiteral("Tres")}};
    RowTable filled;
    // A row is complete once endFilledRow has been told its width. Just the middle row fills a
    // third column, so the widths 2, 3 and 2 checked below are what sets it apart from its
    // neighbours.
    for (const Row& r : rows) {
        for (int c = 0; c < r.size(); ++c)
            filled.columnToFill(c).append(r[c]);
        filled.endFilledRow(int(r.size()));
    }
    EXPECT_EQ(filled, RowTable(rows));
    EXPECT_EQ(filled.width(0), 2);
    EXPECT_EQ(filled.width(1), 3);
    EXPECT_EQ(filled.width(2), 2);
    EXPECT_EQ(filled.toList(), rows);
}

// Follows the rows through the edits: the insert makes them 0, 1, 2, 3 with notes on 0 and 2; the
// set replaces 2 and drops its note; the removal takes 3 away. One note is left, on row 0.
TEST(RowTable, rowsWithTheServersNoteKeepItThroughEditsAndAReorderOfColumns)
{
    const QVariant note = QVariantList{QVariant(), 860002964.5};
    RowTable t{{1, QStringLiteral("Uno")}, {2, QStringLiteral("Dos"), note}, {3, QStringLiteral("Tres")}};
    t.insert(0, {0, QStringLiteral("Cero"), note});
    t.set(2, {2, QStringLiteral("Dos bis")}); // the new values come without the note
    t.removeAt(3);
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t[0], (Row{0, QStringLiteral("Cero"), note}));
    EXPECT_EQ(t[1], (Row{1, QStringLiteral("Uno")}));
    EXPECT_EQ(t[2], (Row{2, QStringLiteral("Dos bis")}));

    // The list names the source column for each new one, and the 2 is the number of ordinary
    // columns, so what lies beyond it is the note and follows its row. The call is made on a copy,
    // which leaves t whole for the next one.
    const RowTable swapped = RowTable(t).takeColumns({1, 0}, 2);
    EXPECT_EQ(swapped[0], (Row{QStringLiteral("Cero"), 0, note}));
    EXPECT_EQ(swapped[1], (Row{QStringLiteral("Uno"), 1}));
    // The same source may be asked for twice, and both new columns must then hold its values.
    const RowTable twice = RowTable(t).takeColumns({1, 1}, 2);
    EXPECT_EQ(twice[2], (Row{QStringLiteral("Dos bis"), QStringLiteral("Dos bis")}));
    const RowTable noNotes = RowTable{{1, QStringLiteral("Uno")}}.takeColumns({1}, 2);
    EXPECT_EQ(noNotes.toList(), (QList<Row>{{QStringLiteral("Uno")}}));
}

TEST(RowTable, aPacketCrossesAStreamAsItWasBuilt)
{
    DataPacket sent;
    sent.columns = {{QStringLiteral("COD"), FieldType::SmallInt, 0, true},
                    {QStringLiteral("NOM"), FieldType::Text, 20}};
    // The second row brings together a null in a number column, a text beyond Latin-1 and an extra
    // third cell, so the stream must carry each row's own width as well as its values.
    sent.rows = {{1, QStringLiteral("Bogotá")}, {QVariant(), QStringLiteral("Ωmega"), QStringLiteral("nota")}};
    QByteArray bytes;
    {
        // The inner scope ends the writing stream before the bytes are read.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << sent;
    }
    QDataStream in(bytes);
    DataPacket got;
    in >> got;
    EXPECT_EQ(got.columns, sent.columns);
    EXPECT_EQ(got.rows.toList(), sent.rows.toList());
}

} // namespace
