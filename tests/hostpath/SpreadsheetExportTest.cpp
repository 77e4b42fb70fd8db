// The screen's grid and its listing saved as spreadsheets, as the user saves
// them (the "Exportar" button, the preview's export menu), and read back
// from the file's sheet.
#include "tests/hostpath/HostPath.h"
#include "tests/support/XlsxReadBack.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QRegularExpression>

namespace hostpath {
namespace {

using zorvik::testing::readXlsx;
using zorvik::testing::XlsxSheetRead;

// Both tests save a spreadsheet through the screen, read the file back and compare it with what
// the screen held. One exports the grid and checks each cell against the model; the other exports
// the listing from the preview's menu and checks its captions and its coded columns. The file name
// is given to boxes.saveAs before the click or trigger that opens the save dialog. Both share the
// check of the header row, and both count on sheet row 0 being the captions, so record r of the
// grid is sheet row r + 1.
class SpreadsheetExport : public HostPathTest {
protected:
    QString path(const QString& name) const { return QDir(dataDirectory()).filePath(name); }

    static void expectHeaderFrozenAndBold(const XlsxSheetRead& sheet)
    {
        // A2 as the first cell of the scrolling part means that row 1 is frozen and no column is.
        EXPECT_EQ(sheet.frozenTopLeft, QStringLiteral("A2")) << "the header row stays in view";
        ASSERT_FALSE(sheet.rows.empty());
        for (const auto& c : sheet.rows.front()) {
            EXPECT_EQ(c.type, QStringLiteral("s"));
            // The style number is checked against the list's size before it is used as an index,
            // so an unknown style fails the test instead of reading past the end.
            EXPECT_TRUE(c.style < int(sheet.boldStyle.size()) && sheet.boldStyle[c.style]) << c.value.toStdString();
        }
    }
};

TEST_P(SpreadsheetExport, theGridKeepsEveryRecordUnderItsCaptionsWithTypedCells)
{
    ASSERT_TRUE(load());
    QAbstractItemModel* model = grid();
    ASSERT_NE(model, nullptr);
    const int rows = rowsShown();
    ASSERT_GT(rows, 1) << "the demo company has records";

    // The name without a suffix takes the format of the chosen filter; the
    // dialog starts on CSV, so the suffix names the format here.
    boxes.saveAs(path(QStringLiteral("grilla.xlsx")));
    click(QStringLiteral("TBtnExportar"));
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();

    const XlsxSheetRead sheet = readXlsx(path(QStringLiteral("grilla.xlsx")));
    ASSERT_EQ(int(sheet.rows.size()), rows + 1) << "the header and every record";
    expectHeaderFrozenAndBold(sheet);
    const int columns = model->columnCount();
    // The column counts must agree before the loop below, which indexes the header by the model's
    // columns.
    ASSERT_EQ(int(sheet.rows.front().size()), columns);
    for (int c = 0; c < columns; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(sheet.rows.front()[c].value, model->headerData(c, Qt::Horizontal).toString());
        EXPECT_GT(sheet.widths.at(c), model->headerData(c, Qt::Horizontal).toString().size())
            << "the column is as wide as its caption";
    }
    // Every cell as the grid shows it: numbers as numbers, the rest (codes
    // with letters, names, the display names of codes) as text.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+([.,][0-9]+)?$"));
    // Both counts must end above zero. A file with every cell as text would leave numbers at 0,
    // and the cell comparisons alone would not notice it.
    int numbers = 0, names = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const QString shown = model->index(r, c).data().toString();
            const auto* cell = sheet.cell(r + 1, c);
            // An empty grid value may be saved as an empty cell or as no cell at all; both are
            // accepted.
            if (shown.isEmpty()) {
                EXPECT_TRUE(!cell || cell->value.isEmpty()) << r << "," << c;
                continue;
            }
            ASSERT_NE(cell, nullptr) << r << "," << c;
            // In the sheet's XML a cell without a type is a number, since that is the format's
            // default.
            const bool isNumber = cell->type.isEmpty();
            if (isNumber) {
                ++numbers;
                EXPECT_EQ(cell->value.toDouble(),
                          QString(shown).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
            } else {
                EXPECT_EQ(cell->value, shown) << r << "," << c;
                // Only texts that do not look like a number count as names: "AHR" adds 1, while a
                // code kept as the text "007" adds 0.
                names += !number.match(shown).hasMatch();
            }
        }
    EXPECT_GT(numbers, 0) << "numeric fields are numbers";
    EXPECT_GT(names, 0) << "names stay text";
}

TEST_P(SpreadsheetExport, theListingHasARowPerRecordUnderTheCaptionsOfItsBlock)
{
    ASSERT_TRUE(load());
    // The count is taken before the preview opens and is what the file's rows are held against.
    const int rows = rowsShown();
    click(QStringLiteral("spbPreview"));
    QMainWindow* window = shownPreview();
    ASSERT_NE(window, nullptr);
    auto* menu = window->findChild<QMenu*>(QStringLiteral("MnuExportar"));
    ASSERT_NE(menu, nullptr);
    QAction* xlsx = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QLatin1String("Libro de Excel"))
            xlsx = a;
    ASSERT_NE(xlsx, nullptr) << "the preview offers the spreadsheet";
    boxes.saveAs(path(QStringLiteral("listado.xlsx")));
    xlsx->trigger();
    QApplication::processEvents();
    window->close();
    QApplication::processEvents();
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();

    const XlsxSheetRead sheet = readXlsx(path(QStringLiteral("listado.xlsx")));
    ASSERT_EQ(int(sheet.rows.size()), rows + 1) << "a row per record block";
    expectHeaderFrozenAndBold(sheet);
    QStringList heads;
    for (const auto& c : sheet.rows.front())
        heads << c.value;
    // Captions are looked up by their text, so the test does not depend on the order of the
    // columns.
    for (const char* caption :
         {"Tipo Encabezado", "Seccional", "Contabilización", "Entidad", "Nro. Cuenta", "Medio Pago", "Operado Pila"})
        EXPECT_TRUE(heads.contains(QString::fromUtf8(caption)))
            << caption << " in " << heads.join(QLatin1Char('|')).toStdString();
    const int tipo = int(heads.indexOf(QStringLiteral("Tipo Encabezado")));
    const int seccional = int(heads.indexOf(QStringLiteral("Seccional")));
    // indexOf gives -1 for a missing caption, which must not reach the cell lookups below.
    ASSERT_GE(tipo, 0);
    ASSERT_GE(seccional, 0);
    // Starts at 1 to skip the row of captions.
    for (int r = 1; r <= rows; ++r) {
        SCOPED_TRACE(r);
        const auto* kind = sheet.cell(r, tipo);
        ASSERT_NE(kind, nullptr);
        EXPECT_TRUE(kind->value == QLatin1String("Empresa") || kind->value == QLatin1String("Seccional"))
            << kind->value.toStdString() << ": the text the block's step puts in";
        // A code printed with its leading zero keeps it; any other is a number.
        if (const auto* code = sheet.cell(r, seccional); code && !code->value.isEmpty()) {
            // The two sides must agree: "012" has to be a typed text cell and "15" a cell without
            // a type. Empty codes are passed over.
            EXPECT_EQ(code->type.isEmpty(), !code->value.startsWith(QLatin1Char('0'))) << code->value.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SpreadsheetExport, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

} // namespace
} // namespace hostpath
