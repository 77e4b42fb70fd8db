// The screen's grid and its listing saved as spreadsheets, as the user saves
// them (the "Exportar" button, the preview's export menu), and read back
// from the file's sheet.
#include "tests/hostpath/HostPath.h"
#include "tests/support/XlsxReadBack.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>

namespace hostpath {
namespace {

using zorvik::testing::readXlsx;
using zorvik::testing::XlsxSheetRead;

// Three tests, each run on both backends, drive the exports as a user would and compare the
// outcome with the screen. Each loads the screen, plans in `boxes` what the save dialog will do,
// and only then clicks or triggers the export, because the dialog is answered while that call
// runs. Two of them read the saved workbook back and share the checks of the header row and of the
// related kinds: one compares the grid cell by cell, the other looks at the listing's heads and at
// the consistency of its columns. The third rejects the dialogs and checks the proposed names and
// the tooltips.
class SpreadsheetExport : public HostPathTest {
protected:
    QString path(const QString& name) const { return QDir(dataDirectory()).filePath(name); }

    // The kinds of the records' related codes: the company's records relate
    // to codes of several kinds, each named as the listing names it.
    static void expectRelatedKinds(const QSet<QString>& kinds)
    {
        // The set drops repeats, so one kind copied onto all the rows fails here. So does an empty
        // set, which the loop below would let pass.
        EXPECT_GT(kinds.size(), 1);
        for (const QString& k : kinds)
            EXPECT_TRUE(QStringList({QStringLiteral("Centro de Costo"), QString::fromUtf8("Clase de Nómina"),
                                     QStringLiteral("Grupo de Prototipos"), QStringLiteral("Gasto Contable")})
                            .contains(k))
                << k.toStdString();
    }

    // The preview's export to a spreadsheet, or null.
    static QAction* spreadsheetIn(const QMainWindow& preview)
    {
        // The entry is found by its visible text. A missing menu and a menu without that entry
        // both end in null, so callers assert the result before triggering it.
        if (auto* menu = preview.findChild<QMenu*>(QStringLiteral("MnuExportar")))
            for (QAction* a : menu->actions())
                if (a->text() == QLatin1String("Libro de Excel"))
                    return a;
        return nullptr;
    }

    // The ASSERT in here returns from this helper only, not from the test that calls it. Callers
    // therefore check the number of rows themselves before they use rows.front().
    static void expectHeaderFrozenAndBold(const XlsxSheetRead& sheet)
    {
        // A2 as the first cell of the scrolling part means that one row and no column is frozen.
        EXPECT_EQ(sheet.frozenTopLeft, QStringLiteral("A2")) << "the header row stays in view";
        ASSERT_FALSE(sheet.rows.empty());
        for (const auto& c : sheet.rows.front()) {
            EXPECT_EQ(c.type, QStringLiteral("s"));
            // The style is an index into boldStyle, and the bound is tested first so that a style
            // beyond the end fails the check instead of being read.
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
    // With a single record the check for more than one related kind further down could not pass.
    ASSERT_GT(rows, 1) << "the demo company has records";

    // The user types the whole path, with the format's suffix.
    boxes.saveAs(path(QStringLiteral("grilla.xlsx")));
    click(QStringLiteral("TBtnExportar"));
    // The save dialog itself leaves no text, so a text here is a message that the export brought
    // up.
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();

    const XlsxSheetRead sheet = readXlsx(path(QStringLiteral("grilla.xlsx")));
    // Row 0 of the sheet is the header, so the grid's record r is in sheet row r + 1: 5 records
    // make 6 rows.
    ASSERT_EQ(int(sheet.rows.size()), rows + 1) << "the header and every record";
    expectHeaderFrozenAndBold(sheet);
    const int columns = model->columnCount();
    ASSERT_EQ(int(sheet.rows.front().size()), columns + 1) << "the grid's columns and the related code's kind";
    // Each record's own kind, just before the related code the grid heads
    // with the kind in force.
    int kindAt = -1;
    // The loop includes `columns` itself, since the sheet has one column more than the model.
    for (int c = 0; c <= columns; ++c)
        if (sheet.rows.front()[c].value == QLatin1String("Tipo de campo"))
            kindAt = c;
    ASSERT_GE(kindAt, 0);
    // The index found in the sheet is used on the model on purpose. The inserted kind takes the
    // place the related code has in the grid and pushes that code one column to the right.
    EXPECT_EQ(model->headerData(kindAt, Qt::Horizontal).toString(), QStringLiteral("Campo Relacionado"));
    QSet<QString> kinds;
    for (int r = 1; r <= rows; ++r)
        if (const auto* k = sheet.cell(r, kindAt))
            kinds.insert(k->value);
    expectRelatedKinds(kinds);
    // Grid column to sheet column, skipping the inserted kind. With kindAt 4, grid column 3 stays
    // at 3 and grid column 4 is found at 5.
    const auto sheetColumn = [kindAt](int c) { return c < kindAt ? c : c + 1; };
    for (int c = 0; c < columns; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(sheet.rows.front()[sheetColumn(c)].value, model->headerData(c, Qt::Horizontal).toString());
        // Sheet widths are counted in characters, so they compare directly with the length of the
        // caption.
        EXPECT_GT(sheet.widths.at(sheetColumn(c)), model->headerData(c, Qt::Horizontal).toString().size())
            << "the column is as wide as its caption";
    }
    // Every cell as the grid shows it: numbers as numbers, the rest (codes
    // with letters, names, the display names of codes) as text.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+([.,][0-9]+)?$"));
    // Both are counted so that the test fails if all the cells came out as one type, even where
    // each value matches.
    int numbers = 0, names = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const QString shown = model->index(r, c).data().toString();
            const auto* cell = sheet.cell(r + 1, sheetColumn(c));
            // A blank value may be saved as an empty cell or as no cell at all.
            if (shown.isEmpty()) {
                EXPECT_TRUE(!cell || cell->value.isEmpty()) << r << "," << c;
                continue;
            }
            ASSERT_NE(cell, nullptr) << r << "," << c;
            // A number carries no type in the sheet. The file picks the branch, not the look of
            // the value: a code shown as "01" and saved as text is compared as text, zero
            // included.
            const bool isNumber = cell->type.isEmpty();
            if (isNumber) {
                ++numbers;
                EXPECT_EQ(cell->value.toDouble(),
                          QString(shown).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
            } else {
                // Without the blanks a padded name carries on screen.
                EXPECT_EQ(cell->value, shown.trimmed()) << r << "," << c;
                // The bool adds 0 or 1: a text cell showing "01" looks like a number and adds
                // nothing, while one with letters adds 1.
                names += !number.match(shown).hasMatch();
            }
        }
    EXPECT_GT(numbers, 0) << "numeric fields are numbers";
    EXPECT_GT(names, 0) << "names stay text";
}

TEST_P(SpreadsheetExport, theListingHasARowPerRecordUnderTheCaptionsOfItsBlock)
{
    ASSERT_TRUE(load());
    const int rows = rowsShown();
    click(QStringLiteral("spbPreview"));
    QMainWindow* window = shownPreview();
    ASSERT_NE(window, nullptr);
    QAction* xlsx = spreadsheetIn(*window);
    ASSERT_NE(xlsx, nullptr) << "the preview offers the spreadsheet";
    boxes.saveAs(path(QStringLiteral("listado.xlsx")));
    xlsx->trigger();
    QApplication::processEvents();
    // The preview is closed before the result is asserted, since a failed ASSERT leaves the test
    // at once and would leave the window open.
    window->close();
    QApplication::processEvents();
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();

    const XlsxSheetRead sheet = readXlsx(path(QStringLiteral("listado.xlsx")));
    ASSERT_EQ(int(sheet.rows.size()), rows + 1) << "a row per record block";
    expectHeaderFrozenAndBold(sheet);
    QStringList heads;
    for (const auto& c : sheet.rows.front())
        heads << c.value;
    // Repeats vanish in the set, so equal sizes mean that no head occurs twice. The search by head
    // below finds the first match only and relies on this.
    EXPECT_EQ(QSet<QString>(heads.begin(), heads.end()).size(), heads.size())
        << "every column has a head of its own: " << heads.join(QLatin1Char('|')).toStdString();
    for (const char* head :
         {"Tipo Encabezado", "Seccional — código", "Seccional — nombre", "Contabilización — código", "Tipo de campo",
          "Campo relacionado", "Campo relacionado — nombre", "Entidad — código", "Entidad — NIT", "Entidad — nombre",
          "Nro. Cuenta", "Medio Pago", "Operador PILA — código"})
        EXPECT_TRUE(heads.contains(QString::fromUtf8(head)))
            << head << " in " << heads.join(QLatin1Char('|')).toStdString();
    // A head that is missing gives -1. The EXPECT above does not stop the test, hence the ASSERTs
    // before these results serve as column numbers.
    const auto column = [&](const char* head) { return int(heads.indexOf(QString::fromUtf8(head))); };
    const int tipo = column("Tipo Encabezado");
    const int kind = column("Tipo de campo");
    ASSERT_GE(tipo, 0);
    ASSERT_GE(kind, 0);
    QSet<QString> kinds;
    for (int r = 1; r <= rows; ++r) {
        SCOPED_TRACE(r);
        const auto* type = sheet.cell(r, tipo);
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->value == QLatin1String("Empresa") || type->value == QLatin1String("Seccional"))
            << type->value.toStdString() << ": the text the block's step puts in";
        if (const auto* k = sheet.cell(r, kind))
            kinds.insert(k->value);
    }
    // Each record's own kind beside its code, not the first record's above all.
    expectRelatedKinds(kinds);
    // One type a column: codes are text all the way down, also "1" beside "01".
    for (int c = 0; c < int(heads.size()); ++c) {
        SCOPED_TRACE(heads.at(c).toStdString());
        QSet<QString> types;
        for (int r = 1; r <= rows; ++r)
            if (const auto* cell = sheet.cell(r, c); cell && !cell->value.isEmpty()) {
                types.insert(cell->type);
                EXPECT_EQ(cell->value, cell->value.trimmed());
            }
        // At most one and not exactly one, because a column that is blank in every record adds no
        // type.
        EXPECT_LE(types.size(), 1);
        if (heads.at(c).endsWith(QString::fromUtf8("— código")) || heads.at(c) == QLatin1String("Campo relacionado")) {
            // The empty type is the number's, so a code column fails here even if all its cells
            // are numbers alike.
            EXPECT_FALSE(types.contains(QString())) << "a code is text";
        }
    }
}

TEST_P(SpreadsheetExport, theSaveDialogsProposeANameAndTheButtonsNameTheirFormats)
{
    ASSERT_TRUE(load());
    const QString day = QDate::currentDate().toString(Qt::ISODate);
    // Plans a handler that runs when the named dialog opens, takes the proposed name without its
    // folder and rejects the dialog. `into` is held by reference and filled only then, so it must
    // outlive the dialog.
    const auto proposedIn = [this](const QString& dialogName, QString& into) {
        boxes.inDialog(dialogName, [&into](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            // value(0) gives an empty text when nothing is proposed, so the comparison of names
            // fails instead of an index out of range.
            into = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            dialog->reject();
        });
    };

    auto* exportar = child<QToolButton>(QStringLiteral("TBtnExportar"));
    ASSERT_NE(exportar, nullptr);
    EXPECT_TRUE(exportar->toolTip().contains(QStringLiteral("Excel")) &&
                exportar->toolTip().contains(QStringLiteral("CSV")))
        << exportar->toolTip().toStdString();
    QString grid;
    proposedIn(QStringLiteral("DlgExportarGrilla"), grid);
    click(QStringLiteral("TBtnExportar"));
    EXPECT_EQ(grid, QStringLiteral("Parametros SIIF2 - Grilla - Empresa %1 - %2.xlsx").arg(companyShown()).arg(day));

    click(QStringLiteral("spbPreview"));
    QMainWindow* window = shownPreview();
    ASSERT_NE(window, nullptr);
    auto* button = window->findChild<QToolButton*>(QStringLiteral("BtnExportar"));
    ASSERT_NE(button, nullptr);
    // The menu's own entries lead the check, so a format added there must be named in the tooltip
    // too.
    for (QAction* a : button->menu()->actions())
        EXPECT_TRUE(button->toolTip().contains(a->text(), Qt::CaseInsensitive))
            << a->text().toStdString() << " in " << button->toolTip().toStdString();
    QAction* xlsx = spreadsheetIn(*window);
    ASSERT_NE(xlsx, nullptr);
    QString listing;
    proposedIn(QStringLiteral("DlgExportar"), listing);
    xlsx->trigger();
    QApplication::processEvents();
    QString pages; // the pages saved for later
    proposedIn(QStringLiteral("DlgGuardarPaginas"), pages);
    window->findChild<QAction*>(QStringLiteral("ActGuardar"))->trigger();
    QApplication::processEvents();
    window->close();
    QApplication::processEvents();
    // The listing and the saved pages share one name and differ in the suffix; for company 1 it
    // starts "Parametros SIIF2 - Empresa 1 - ", without the grid's "Grilla".
    EXPECT_EQ(listing, QStringLiteral("Parametros SIIF2 - Empresa %1 - %2.xlsx").arg(companyShown()).arg(day));
    EXPECT_EQ(pages, QStringLiteral("Parametros SIIF2 - Empresa %1 - %2.zpg").arg(companyShown()).arg(day));
    // Giving up in a save dialog must not bring up a message.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, SpreadsheetExport, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

} // namespace
} // namespace hostpath
