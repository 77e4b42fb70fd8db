// The readers of spreadsheets and CSV files from elsewhere: what a user's
// spreadsheet program writes reads back cell by cell, and a hostile or
// broken file is refused with a message before it can make the reader
// allocate or work without bound.
#include "tests/fuzz/CraftedFiles.h"
#include "xlsx/CsvReader.h"
#include "xlsx/XlsxReader.h"
#include "xlsx/XlsxSheet.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zxlsx::SheetLimits;
using zxlsx::SheetTable;

namespace {

// Runs the CSV reader over bytes held in memory. The reader takes a device, so the bytes go
// through a read-only QBuffer that lives only for this call. Without a second argument the limits
// are a default SheetLimits, which is how the reading cases run, while the refusal cases pass
// small().
SheetTable csv(const QByteArray& bytes, const SheetLimits& limits = {})
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return zxlsx::readCsv(buffer, limits);
}

// The same bridge for workbooks, given the bytes of a whole zip. Nothing is written to disk, so a
// broken file can be built in the test that uses it.
SheetTable xlsx(const QByteArray& bytes, const SheetLimits& limits = {})
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return zxlsx::readXlsx(buffer, limits);
}

// Strips the row numbers so that cells compare as plain lists. Each row keeps its own length, so a
// cell dropped at the end shows as a shorter list and not as an empty string.
QList<QStringList> cellsOf(const SheetTable& t)
{
    QList<QStringList> out;
    for (const zxlsx::SheetRow& r : t.rows)
        out.append(r.cells);
    return out;
}

// The other half of cellsOf: the number each row carries from the file, compared apart because
// left-out rows leave gaps in it.
QList<int> numbersOf(const SheetTable& t)
{
    QList<int> out;
    for (const zxlsx::SheetRow& r : t.rows)
        out.append(r.number);
    return out;
}

// Limits low enough for a few bytes to cross each one. The refusal tables quote these figures in
// their expected messages ("más de 4 columnas", "más de 10 caracteres"), so a change here has to
// be made there too.
SheetLimits small()
{
    SheetLimits l;
    l.maxRows = 3;
    l.maxColumns = 4;
    l.maxCellChars = 10;
    l.maxFileBytes = 4096;
    // A sheet of 5000 spaces crosses this limit once inflated, although it packs to far less than
    // maxFileBytes. The message gives the limit in whole megabytes, hence the "0 MB" expected
    // below.
    l.maxPartBytes = 4096;
    // Has to leave room for the parts of an ordinary crafted workbook, or every other workbook
    // case would be refused for its count of parts instead.
    l.maxEntries = 8;
    return l;
}

struct CsvCase {
    const char* name;
    QByteArray bytes;
    QList<QStringList> cells;
    // The line of the file where each record kept begins, counted from 1. A record that spans two
    // lines moves the next one on by two.
    QList<int> numbers;
};

class CsvReads : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvReads, everyCellOfEveryRecord)
{
    const SheetTable t = csv(GetParam().bytes);
    // Stops here on a refusal, since the comparisons below would only repeat that the table is
    // empty.
    ASSERT_TRUE(t.ok()) << t.error.toStdString();
    EXPECT_EQ(cellsOf(t), GetParam().cells);
    EXPECT_EQ(numbersOf(t), GetParam().numbers);
}

const QString enie = QStringLiteral("Peña");

// The separator is found per file and quoted text has no say in it: "x;y;z",b,c holds two
// semicolons in quotes and still splits at its commas. Without a byte order mark, bytes that are
// not UTF-8 read as Windows-1252, where F1 is ñ and 80 is €. In a;b, an empty line, a lone ; and
// 1;2, the middle two lines give no row, so the numbers are 1 and 4. Literals are split after a
// hex escape because it would otherwise take the following a or b as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Files, CsvReads,
    testing::Values(CsvCase{"semicolons", "a;b;c\n1;2;3\n", {{"a", "b", "c"}, {"1", "2", "3"}}, {1, 2}},
                    CsvCase{"commas", "a,b,c\n1,2,3\n", {{"a", "b", "c"}, {"1", "2", "3"}}, {1, 2}},
                    CsvCase{"quotedSeparatorsOfTheOtherKind", "a;\"x;y\";\"p,q\"\n", {{"a", "x;y", "p,q"}}, {1}},
                    CsvCase{"commaFileWithQuotedSemicolons", "\"x;y;z\",b,c\n", {{"x;y;z", "b", "c"}}, {1}},
                    CsvCase{"doubledQuotesAndLineBreakInAField",
                            "a;\"dijo \"\"sí\"\"\r\notra\";c\r\nd;e;f\r\n",
                            {{"a", QStringLiteral("dijo \"sí\"\notra"), "c"}, {"d", "e", "f"}},
                            {1, 3}},
                    CsvCase{"crlf", "a;b\r\n1;2\r\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
                    CsvCase{"utf8Bom",
                            "\xEF\xBB\xBF"
                            "a;b\n\xC3\xB1;2\n",
                            {{"a", "b"}, {QStringLiteral("ñ"), "2"}},
                            {1, 2}},
                    CsvCase{"windows1252",
                            "nombre;x\nPe\xF1"
                            "a;\x80\n",
                            {{"nombre", "x"}, {enie, QStringLiteral("€")}},
                            {1, 2}},
                    CsvCase{"emptyLinesLeftOutNumbersKept", "a;b\n\n;\n1;2\n\n", {{"a", "b"}, {"1", "2"}}, {1, 4}},
                    CsvCase{"lastLineWithoutLineEnd", "a;b\n1;2", {{"a", "b"}, {"1", "2"}}, {1, 2}},
                    CsvCase{"emptyCellsInsideKeptAtTheEndDropped", "a;;c;;\n", {{"a", "", "c"}}, {1}},
                    CsvCase{"oldMacLineEnds", "a;b\r1;2\r", {{"a", "b"}, {"1", "2"}}, {1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    QByteArray bytes;
    // A piece of the expected message, in UTF-8. Only this piece is compared, so the words around
    // it may change freely.
    const char* messageHas;
};

class CsvRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(CsvRefuses, withAMessageAndNoRows)
{
    const SheetTable t = csv(GetParam().bytes, small());
    EXPECT_FALSE(t.ok());
    // No partial result is left behind: in tooManyRows three good rows come before the fourth, and
    // none of them may be returned.
    EXPECT_TRUE(t.rows.isEmpty());
    EXPECT_TRUE(t.error.contains(QString::fromUtf8(GetParam().messageHas))) << t.error.toStdString();
}

// Each input goes just past one limit of small(): 12345678901 has 11 characters against 10, and
// five fields meet a limit of four. The 5000 bytes of fileTooLarge are also one overlong cell, so
// the expected message holds only if the size is judged before the cells. After a UTF-8 mark a
// stray F1 is an error, with no falling back to Windows-1252 as in the unmarked file.
INSTANTIATE_TEST_SUITE_P(Files, CsvRefuses,
                         testing::Values(RefusedCase{"unclosedQuote", "a;b\n\"abc;d\n", "La fila 2 abre comillas"},
                                         RefusedCase{"cellTooLong", "a;b\nx;12345678901\n",
                                                     "La celda B2 tiene más de 10 caracteres"},
                                         RefusedCase{"tooManyColumns", "a;b;c;d;e\n", "más de 4 columnas"},
                                         RefusedCase{"tooManyRows", "1\n2\n3\n4\n", "más de 3 filas"},
                                         RefusedCase{"fileTooLarge", QByteArray(5000, 'a'), "pesa más de"},
                                         RefusedCase{"utf8MarkWithOtherBytes",
                                                     "\xEF\xBB\xBF"
                                                     "a;\xF1\n",
                                                     "dice estar en UTF-8"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The file is about a megabyte and must pass the default file size, so that the cell limit is what
// refuses it. 32767 is also the most characters an Excel cell holds.
TEST(CsvReader, refusesACellOfAMillionCharactersWithTheDefaultLimits)
{
    const SheetTable t = csv("codigo;nombre\n1;" + QByteArray(1'000'000, 'x') + "\n");
    EXPECT_FALSE(t.ok());
    EXPECT_TRUE(t.error.contains(QStringLiteral("La celda B2 tiene más de 32767 caracteres"))) << t.error.toStdString();
}

// What the grid's export and the template write reads back.
TEST(XlsxReader, readsAWorkbookWrittenByTheSuitesWriter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("libro.xlsx"));
    zxlsx::XlsxSheet sheet(path, QStringLiteral("Parámetros"));
    sheet.setHeader({QStringLiteral("Contabilización"), QStringLiteral("Nit Entidad"), QStringLiteral("Nombre")});
    // The number goes in as a double and has to come back as 860034313, with no decimals or
    // exponent. The name carries & and <, which XML must escape on the way out and restore on the
    // way in.
    sheet.addRow({30, 860034313.0, QStringLiteral("Peña & Cía <S.A.>")});
    // The empty first cell must come back as an empty string, or 1.5 would move to column A. The
    // cell of two spaces at the end does not come back at all.
    sheet.addRow({QVariant(), 1.5, QStringLiteral("  ")});
    sheet.addRow({7, QVariant(), QVariant()});
    // save() gives back a text that is empty when the book was written, so a failed write stops
    // the test before anything is read.
    ASSERT_TRUE(sheet.save().isEmpty());

    const SheetTable t = zxlsx::readXlsxFile(path);
    ASSERT_TRUE(t.ok()) << t.error.toStdString();
    EXPECT_EQ(cellsOf(t), (QList<QStringList>{{QStringLiteral("Contabilización"), "Nit Entidad", "Nombre"},
                                              {"30", "860034313", QStringLiteral("Peña & Cía <S.A.>")},
                                              {"", "1.5"},
                                              {"7"}}));
    // The header counts as row 1, so the data begins at 2.
    EXPECT_EQ(numbersOf(t), (QList<int>{1, 2, 3, 4}));
}

TEST(XlsxReader, readsInlineAndRichTextsSparseCellsAndSkippedRows)
{
    // Row 1 has no B1, and the gap must read as an empty cell to keep "tres" in column C. In row 5
    // the two runs of B5 join into "dos" and the phonetic text in rPh stays out. The two cells
    // after it have no reference and take the next columns, C and D. The boolean reads as its
    // stored 1, and the formula cell gives its stored value and not its formula.
    const QByteArray data =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>uno</t></is></c>"
        "<c r=\"C1\" t=\"s\"><v>0</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" s=\"3\"/></row>" // formatted, no value: left out
        "<row r=\"5\"><c r=\"B5\" t=\"inlineStr\"><is><r><t>do</t></r><r><rPr><b/></rPr><t>s</t></r>"
        "<rPh><t>ふ</t></rPh></is></c><c t=\"b\"><v>1</v></c><c t=\"str\"><f>A1</f><v>uno</v></c></row>";
    // "tres" is the only shared text, so C1 finds it with index 0.
    const SheetTable t = xlsx(crafted::workbookOf(data, {QStringLiteral("tres")}));
    ASSERT_TRUE(t.ok()) << t.error.toStdString();
    EXPECT_EQ(cellsOf(t), (QList<QStringList>{{"uno", "", "tres"}, {"", "dos", "1", "uno"}}));
    // Row 2 holds only a style and is left out, yet the last row keeps the number 5 that the file
    // gives it.
    EXPECT_EQ(numbersOf(t), (QList<int>{1, 5}));
}

struct XlsxRefusedCase {
    const char* name;
    QByteArray bytes;
    const char* messageHas;
};

class XlsxRefuses : public testing::TestWithParam<XlsxRefusedCase> {};

TEST_P(XlsxRefuses, withAMessageAndNoRows)
{
    // Under these limits each book has to stay within every limit but the one it is meant to
    // cross, or another message would come first.
    const SheetTable t = xlsx(GetParam().bytes, small());
    EXPECT_FALSE(t.ok());
    EXPECT_TRUE(t.rows.isEmpty());
    EXPECT_TRUE(t.error.contains(QString::fromUtf8(GetParam().messageHas))) << t.error.toStdString();
}

// The XML of n numbered rows with one short text each. The cells carry no reference, so each one
// falls in column A. The counts 1 and 2 fit the limits of small(), and 4 is one row too many.
QByteArray rows(int n)
{
    QByteArray out;
    for (int i = 1; i <= n; ++i)
        out += "<row r=\"" + QByteArray::number(i) + "\"><c t=\"inlineStr\"><is><t>x</t></is></c></row>";
    return out;
}

// Works on its own copy of the list. The name must be the full path inside the zip: one that
// matches nothing leaves the book whole, and the case that expects a refusal then fails.
QList<crafted::ZipEntry> withoutPart(QList<crafted::ZipEntry> parts, const QString& name)
{
    parts.removeIf([&](const crafted::ZipEntry& e) { return e.name == name; });
    return parts;
}

// The first 200 bytes of a book still begin like a zip but lack the directory at its end, hence
// another message than for plain text. Cells and rows without a reference count from A1, which is
// why the shared text cases name A1. A single cell at E1 is enough to exceed four columns, since
// the position counts and not how many cells are filled. Row 2000000 lies past 1048576, the last
// row of the format.
INSTANTIATE_TEST_SUITE_P(
    Files, XlsxRefuses,
    testing::Values(
        XlsxRefusedCase{"notAZip", "a;b\n1;2\n", "no es un archivo zip"},
        XlsxRefusedCase{"truncated", crafted::workbookOf(rows(2)).left(200), "no es un libro .xlsx válido"},
        XlsxRefusedCase{"sharedStringOutOfRange", crafted::workbookOf("<row><c t=\"s\"><v>3</v></c></row>", {"a"}),
                        "la celda A1 nombra un texto que no existe"},
        XlsxRefusedCase{"sharedStringNotANumber", crafted::workbookOf("<row><c t=\"s\"><v>-1</v></c></row>", {"a"}),
                        "la celda A1 nombra un texto que no existe"},
        XlsxRefusedCase{"inlineCellTooLong",
                        crafted::workbookOf("<row r=\"4\"><c r=\"B4\" t=\"inlineStr\"><is><t>12345678901</t></is>"
                                            "</c></row>"),
                        "La celda B4 tiene más de 10 caracteres"},
        XlsxRefusedCase{"sharedCellTooLong",
                        crafted::workbookOf("<row r=\"2\"><c r=\"C2\" t=\"s\"><v>0</v></c></row>", {"12345678901"}),
                        "La celda C2 tiene más de 10 caracteres"},
        XlsxRefusedCase{"tooManyRows", crafted::workbookOf(rows(4)), "más de 3 filas"},
        XlsxRefusedCase{"tooManyColumns",
                        crafted::workbookOf("<row><c r=\"E1\" t=\"inlineStr\"><is><t>x</t></is></c></row>"),
                        "más de 4 columnas"},
        XlsxRefusedCase{"cellsOutOfOrder",
                        crafted::workbookOf("<row><c r=\"B1\"><v>1</v></c><c r=\"A1\"><v>2</v></c></row>"), "celda A1"},
        XlsxRefusedCase{"rowPastTheLastOne", crafted::workbookOf("<row r=\"2000000\"><c><v>1</v></c></row>"),
                        "fila 2000000"},
        XlsxRefusedCase{
            "missingSheet",
            crafted::zipOf(withoutPart(crafted::workbookParts(rows(1)), QStringLiteral("xl/worksheets/sheet1.xml"))),
            "no tiene la hoja «Hoja1»"},
        XlsxRefusedCase{"missingWorkbook",
                        crafted::zipOf(withoutPart(crafted::workbookParts(rows(1)), QStringLiteral("xl/workbook.xml"))),
                        "falta xl/workbook.xml"},
        XlsxRefusedCase{"entityDeclarations", crafted::zipOf([] {
                            auto parts = crafted::workbookParts(rows(1));
                            // Goes in place of the sheet, so the index rests on the order in which
                            // workbookParts lists its parts. The entity expands to four
                            // characters, well under the cell limit of 10, so it is the
                            // declaration itself that must be refused.
                            parts[3].data = "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaa\">]><worksheet>"
                                            "<sheetData><row><c t=\"inlineStr\"><is><t>&a;</t></is></c></row>"
                                            "</sheetData></worksheet>";
                            return parts;
                        }()),
                        "no es un libro .xlsx válido"},
        XlsxRefusedCase{
            "tooManyEntries",
            crafted::zipOf(crafted::workbookParts(rows(1)) + QList<crafted::ZipEntry>(6, {QStringLiteral("x"), "y"})),
            "más de 8 partes"},
        XlsxRefusedCase{"sheetLargerThanAPartMay", crafted::workbookOf(rows(1) + QByteArray(5000, ' ')),
                        "de más de 0 MB sin comprimir"}),
    [](const auto& info) { return std::string(info.param.name); });

// A sheet that inflates from under a megabyte to far more than a part may
// hold is refused before it is inflated, whatever the default limits.
TEST(XlsxReader, refusesAZipBomb)
{
    // 80 << 20 is 83,886,080 spaces, more than the 64 MB a part may hold by default, and a run of
    // one byte packs to almost nothing.
    const QByteArray bomb = crafted::workbookOf(rows(1) + QByteArray(80 << 20, ' '));
    // Makes sure that the packed file is small, so that the refusal comes from the inflated size
    // and not from the size of the file.
    ASSERT_LT(bomb.size(), 1 << 20);
    const SheetTable t = xlsx(bomb);
    EXPECT_FALSE(t.ok());
    EXPECT_TRUE(t.error.contains(QStringLiteral("de más de 64 MB sin comprimir"))) << t.error.toStdString();
}

TEST(XlsxReader, refusesACellOfAMillionCharactersWithTheDefaultLimits)
{
    // The same long text by both routes into a cell: written in the sheet itself, and kept in the
    // shared texts with the cell holding only index 0. The limit and the cell named must be the
    // same for both.
    const QByteArray inlineCell =
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>" + QByteArray(1'000'000, 'x') + "</t></is></c></row>";
    for (const QByteArray& book :
         {crafted::workbookOf(inlineCell),
          crafted::workbookOf("<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c></row>", {QString(1'000'000, u'x')})}) {
        const SheetTable t = xlsx(book);
        EXPECT_FALSE(t.ok());
        EXPECT_TRUE(t.error.contains(QStringLiteral("La celda A2 tiene más de 32767 caracteres")))
            << t.error.toStdString();
    }
}

// The counterpart of the refusals: the default limits must let an ordinary long sheet through. The
// last row bears the number 20,000 and there are as many rows, so none was lost on the way.
TEST(XlsxReader, aSheetOfManyRowsUnderTheLimitsReadsWhole)
{
    const SheetTable t = xlsx(crafted::workbookOf(rows(20'000)));
    ASSERT_TRUE(t.ok()) << t.error.toStdString();
    EXPECT_EQ(t.rows.size(), 20'000);
    EXPECT_EQ(t.rows.constLast().number, 20'000);
}

} // namespace
