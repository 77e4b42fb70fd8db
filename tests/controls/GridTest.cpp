/*
 * Checks the grid over a dataset, and the window shown while a long read is waited for. The
 * dataset holds the current row and the edit state; the grid shows them through its table model,
 * and clicks and typed cells go back to the dataset, which may refuse them. Most grid tests start
 * from a shown grid over a small set of records and look at the dataset after acting on the grid,
 * or the reverse. The last two tests read from a fake server in slices, so rows come in only while
 * the event loop runs.
 */
#include "controls/DataSetTableModel.h"
#include "controls/GridColumn.h"
#include "controls/ReadWaitDialog.h"
#include "controls/ZNavegador.h"
#include "controls/ZorvikDBGrid.h"
#include "tests/controls/ControlFixtures.h"
#include "tests/support/FakeClient.h"
#include "tests/support/MessageCapture.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace zorvik;
using namespace zorvik::test;

namespace {

struct GridOn {
    // Declared before the grid so that it is destroyed after it: the grid's data source outlives
    // the grid.
    Records rec;
    ZorvikDBGrid grid{nullptr, QStringLiteral("DBGFrm")};
    explicit GridOn(bool declareColumns = true)
    {
        // With false the grid gets no columns of its own and takes them from the fields of the
        // open dataset.
        if (declareColumns) {
            grid.addColumn(QStringLiteral("COD"))
                .setPickList({QStringLiteral("AHR - Ahorros"), QStringLiteral("CRR - Corriente")});
            grid.addColumn(QStringLiteral("NOMBRE"));
            grid.addColumn(QStringLiteral("NUM"));
            grid.addColumn(QStringLiteral("ETIQUETA"));
        }
        grid.setDataSource(rec.src.get());
        // The clicks need a grid with a size and on show, because they are aimed at where a cell
        // is laid out.
        grid.resize(500, 300);
        grid.show();
    }
    DataSetTableModel& model() { return grid.tableModel(); }
    QModelIndex cell(int row, int col) { return model().index(row, col); }
    void click(int row, int col)
    {
        // visualRect() answers in coordinates of the viewport, so the click goes to the viewport
        // and not to the grid itself.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell(row, col)).center());
    }
};

} // namespace

TEST(ZorvikDBGrid, theModelStaysConsistentThroughEveryDatasetChange)
{
    GridOn t;
    // The tester checks the model at each signal it emits and aborts on the first inconsistency.
    // The steps below have nothing to assert until the end: going through them is the test, column
    // changes and a close and reopen included.
    QAbstractItemModelTester tester(&t.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    DataSet& ds = *t.rec.ds;
    ds.insert();
    t.rec.field("COD").setValue(QStringLiteral("CRR"));
    ds.post();
    ds.append();
    ds.cancel();
    ds.last();
    ds.remove();
    ds.refresh();
    t.grid.column(2).setColor(Qt::red);
    t.grid.addColumn(QStringLiteral("COD"));
    ds.close();
    ds.open();
    EXPECT_EQ(t.model().rowCount(), ds.rowCount());
}

TEST(ZorvikDBGrid, titlesAreTheDisplayLabelsAndCellsTheDisplayedText)
{
    GridOn t;
    EXPECT_EQ(t.model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
    EXPECT_EQ(t.model().headerData(3, Qt::Horizontal).toString(), QStringLiteral("Etiqueta"));
    EXPECT_EQ(t.cell(1, 0).data().toString(), QStringLiteral("CRR"));
    EXPECT_EQ(t.cell(1, 3).data().toString(), QStringLiteral("CRR/Dos"));
    // A title set on the column takes the place of the field's display label.
    t.grid.column(1).setTitle(QStringLiteral("Otro"));
    EXPECT_EQ(t.model().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Otro"));
}

TEST(ZorvikDBGrid, withoutDeclaredColumnsItShowsTheFieldsOfWhateverTheDatasetOpened)
{
    GridOn t(false);
    EXPECT_EQ(t.model().columnCount(), 4);
    EXPECT_EQ(t.model().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nombre"));
}

TEST(ZorvikDBGrid, theCurrentRowFollowsTheDatasetAndAClickMovesTheDataset)
{
    GridOn t;
    t.rec.ds->last();
    EXPECT_EQ(t.grid.currentIndex().row(), 2);
    t.click(1, 1);
    EXPECT_EQ(t.rec.ds->currentRow(), 1);
    EXPECT_EQ(t.rec.field("NOMBRE").asString(), QStringLiteral("Dos"));
}

TEST(ZorvikDBGrid, clickingAnotherRowPostsThePendingEdit)
{
    GridOn t;
    t.rec.ds->edit();
    t.rec.field("NOMBRE").setValue(QStringLiteral("Editado"));
    // The click has to post row 0 before the cursor can leave it, so the dataset ends in Browse on
    // row 2 with the new name kept in row 0.
    t.click(2, 1);
    EXPECT_EQ(t.rec.ds->state(), DataSetState::Browse);
    EXPECT_EQ(t.rec.ds->currentRow(), 2);
    EXPECT_EQ(t.cell(0, 1).data().toString(), QStringLiteral("Editado"));
}

TEST(ZorvikDBGrid, aRefusedPostKeepsTheCursorOnItsRecord)
{
    MessageCapture messages;
    GridOn t;
    // The handler throws inside the click on another row. The error is shown as a message, and
    // both the dataset and the grid's current cell must still be on row 0; otherwise the user
    // would see one record marked while another is in edit.
    t.rec.ds->BeforePost = [](DataSet&) { throw UserError(QStringLiteral("Falta el nombre.")); };
    t.rec.ds->edit();
    t.click(2, 1);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Falta el nombre.")});
    EXPECT_EQ(t.rec.ds->state(), DataSetState::Edit);
    EXPECT_EQ(t.rec.ds->currentRow(), 0);
    EXPECT_EQ(t.grid.currentIndex().row(), 0);
}

TEST(ZorvikDBGrid, typingIntoACellEditsItsField)
{
    GridOn t;
    t.click(1, 1);
    // The key typed on the grid opens the editor and is its first letter, so only "eta" is typed
    // into the editor to make "Zeta".
    QTest::keyClicks(&t.grid, QStringLiteral("Z"));
    auto* editor = t.grid.findChild<QLineEdit*>(QStringLiteral("cellEditor"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("eta"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits an edit box's text from its event loop
    EXPECT_EQ(t.rec.ds->state(), DataSetState::Edit);
    EXPECT_EQ(t.rec.field("NOMBRE").asString(), QStringLiteral("Zeta"));
    EXPECT_EQ(t.cell(1, 3).data().toString(), QStringLiteral("CRR/Zeta")); // its calculated column too
}

TEST(ZorvikDBGrid, aPickListStoresTheCodeOfTheChosenEntry)
{
    GridOn t;
    t.grid.setCurrentIndex(t.cell(0, 0));
    QTest::keyClick(&t.grid, Qt::Key_F2);
    auto* combo = t.grid.findChild<QComboBox*>(QStringLiteral("pickList"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("AHR - Ahorros"));
    // The arrow key alone writes the field, with no Enter and with the list still open for
    // editing. What is stored is the code of the entry, "CRR", without its description.
    QTest::keyClick(combo, Qt::Key_Down); // "CRR - Corriente"
    EXPECT_EQ(t.rec.field("COD").displayText(), QStringLiteral("CRR"));
    EXPECT_EQ(t.cell(0, 0).data().toString(), QStringLiteral("CRR"));
}

TEST(ZorvikDBGrid, aReadOnlyColumnRefusesEditing)
{
    // A column set read-only is tried by both ways in, the F2 key and the model's setData(), and
    // neither may put the dataset in edit. Setting it back makes the same setData() succeed, which
    // shows that the column was the reason.
    GridOn t;
    t.grid.column(1).setReadOnly(true);
    t.grid.setCurrentIndex(t.cell(0, 1));
    QTest::keyClick(&t.grid, Qt::Key_F2);
    EXPECT_EQ(t.grid.findChild<QLineEdit*>(QStringLiteral("cellEditor")), nullptr);
    EXPECT_FALSE(t.model().setData(t.cell(0, 1), QStringLiteral("Otro")));
    EXPECT_EQ(t.rec.ds->state(), DataSetState::Browse);
    EXPECT_FALSE(t.model().flags(t.cell(0, 3)) & Qt::ItemIsEditable); // calculated
    t.grid.column(1).setReadOnly(false);
    EXPECT_TRUE(t.model().setData(t.cell(0, 1), QStringLiteral("Otro")));
    EXPECT_EQ(t.rec.field("NOMBRE").asString(), QStringLiteral("Otro"));
}

TEST(ZorvikDBGrid, aRefusedCellValueIsShownAndTheFieldKeepsItsValue)
{
    MessageCapture messages;
    GridOn t;
    // The error raised by the field does not leave setData(): it becomes one message and a false
    // result, and NUM keeps its 1.
    EXPECT_FALSE(t.model().setData(t.cell(0, 2), QStringLiteral("x")));
    EXPECT_EQ(messages.count(MessageKind::Error), 1);
    EXPECT_EQ(t.rec.field("NUM").asInteger(), 1);
}

TEST(ZorvikDBGrid, theRecordBeingInsertedIsARowOfItsOwn)
{
    GridOn t;
    t.rec.ds->append();
    // The three records and the one being inserted, which has row 3 and an asterisk in place of a
    // number. It is shown before it is posted, and cancel() takes it away, leaving the cursor on
    // row 2, the last record.
    EXPECT_EQ(t.model().rowCount(), 4);
    EXPECT_EQ(t.grid.currentIndex().row(), 3);
    EXPECT_EQ(t.model().headerData(3, Qt::Vertical).toString(), QStringLiteral("*"));
    t.rec.field("NOMBRE").setValue(QStringLiteral("Nuevo"));
    EXPECT_EQ(t.cell(3, 1).data().toString(), QStringLiteral("Nuevo"));
    t.rec.ds->cancel();
    EXPECT_EQ(t.model().rowCount(), 3);
    EXPECT_EQ(t.rec.ds->currentRow(), 2);
}

TEST(ZorvikDBGrid, rowAndColumnColours)
{
    GridOn t;
    t.grid.setColorFilaA(Qt::white);
    t.grid.setColorFilaB(QColor(0xFF, 0xFF, 0xE1));
    auto background = [&](int row, int col) {
        return t.cell(row, col).data(Qt::BackgroundRole).value<QBrush>().color();
    };
    EXPECT_EQ(background(0, 1), QColor(Qt::white));
    EXPECT_EQ(background(1, 1), QColor(0xFF, 0xFF, 0xE1));
    // A column's colour goes before those of the rows: column 1 turns grey in both rows, while
    // column 2 of row 1 keeps the second row colour.
    t.grid.column(1).setColor(QColor(0xE9, 0xE9, 0xE9));
    EXPECT_EQ(background(0, 1), QColor(0xE9, 0xE9, 0xE9));
    EXPECT_EQ(background(1, 1), QColor(0xE9, 0xE9, 0xE9));
    EXPECT_EQ(background(1, 2), QColor(0xFF, 0xFF, 0xE1));
}

TEST(ZorvikDBGrid, theFocusedCellIsPaintedInColorFocoAndTheOthersInTheirRowColour)
{
    GridOn t;
    const QColor focus(0x33, 0x66, 0xCC), rowB(0xFF, 0xFF, 0xE1);
    t.grid.setColorFilaA(Qt::white);
    t.grid.setColorFilaB(rowB);
    t.grid.setColorFoco(focus);
    t.rec.ds->moveTo(1);
    // The grab paints the viewport at once, so the pixels can be read without waiting for the
    // event loop.
    const QImage shot = t.grid.viewport()->grab().toImage();
    auto pixel = [&](int row, int col) {
        // Two pixels in from the cell's corner, to read its background.
        return shot.pixelColor(t.grid.visualRect(t.cell(row, col)).topLeft() + QPoint(2, 2));
    };
    EXPECT_EQ(pixel(1, 0), focus);
    // Same row as the focused cell, another column: the focus colour belongs to the cell and not
    // to its row.
    EXPECT_EQ(pixel(1, 2), rowB);
    EXPECT_EQ(pixel(2, 0), QColor(Qt::white));
}

TEST(ZorvikDBGrid, calculatedValuesAreComputedOnlyForThePaintedRows)
{
    QList<QVariantList> many;
    for (int i = 0; i < 5000; ++i)
        many.append({QStringLiteral("AHR"), QStringLiteral("N%1").arg(i), i % 30000});
    Records rec(many);
    rec.ds->close();
    rec.ds->open();
    // Set to zero after the dataset is open, so that only what the grid asks for is counted. More
    // than 0 shows that painting does calculate, and fewer than 100 of 5000 records that the rows
    // out of view are left alone.
    rec.calculations = 0;
    ZorvikDBGrid grid(nullptr, QStringLiteral("DBGFrm"));
    grid.setDataSource(rec.src.get());
    grid.resize(400, 300);
    grid.show();
    grid.grab();
    EXPECT_GT(rec.calculations, 0);
    EXPECT_LT(rec.calculations, 100);
}

TEST(ZorvikDBGrid, aDoubleClickOnARowRunsTheCallback)
{
    MessageCapture messages;
    GridOn t;
    int clicks = 0;
    t.grid.OnDblClick = [&] {
        ++clicks;
        // An exception thrown by the callback ends as a message and does not escape from the mouse
        // event.
        throw UserError(QStringLiteral("Elegido."));
    };
    QTest::mouseDClick(t.grid.viewport(), Qt::LeftButton, {}, t.grid.visualRect(t.cell(1, 1)).center());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Elegido.")});
    EXPECT_EQ(t.rec.ds->state(), DataSetState::Browse); // a double click does not edit
}

// A value with a semicolon or a quote goes in quotes, its own quotes doubled: Dice "hola" becomes
// "Dice ""hola""". The others, -2 among them, go bare. The hidden ETIQUETA is missing from the
// titles and from the rows, and the grid need not be shown to export.
TEST(ZorvikDBGrid, exportsTheVisibleColumnsAsQuotedCsv)
{
    Records rec({{QStringLiteral("AHR"), QStringLiteral("Pérez; Ana"), 1},
                 {QStringLiteral("CRR"), QStringLiteral("Dice \"hola\""), -2}});
    ZorvikDBGrid grid(nullptr, QStringLiteral("DBGFrm"));
    grid.addColumn(QStringLiteral("COD"));
    grid.addColumn(QStringLiteral("NOMBRE"));
    grid.addColumn(QStringLiteral("ETIQUETA")).setVisible(false);
    grid.addColumn(QStringLiteral("NUM"));
    grid.setDataSource(rec.src.get());
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    grid.exportCsv(out);
    EXPECT_EQ(QString::fromUtf8(out.data()), QStringLiteral("Código;Nombre;Número\r\n"
                                                            "AHR;\"Pérez; Ana\";1\r\n"
                                                            "CRR;\"Dice \"\"hola\"\"\";-2\r\n"));
}

// Rows of a read in slices come in under the grid: no reset, the current
// row and the scroll position stay, and the navigator's "next" and "last"
// stay enabled on the last row read while more are coming.
TEST(ZorvikDBGrid, rowsArrivingKeepTheCurrentRowAndTheScrollPosition)
{
    const DataPacket packet = numberedRecords(3000);
    FakeClient c(QStringLiteral("QryRegistros"), QStringLiteral("DtsPRegistros"), packet);
    // Small slices make the rows come in over many turns of the event loop. The number set below
    // holds the read at 400 rows until the test puts -1 there, which lets the rest through.
    c.server->stream.sliceRows = 2;
    *c.server->stream.rowsArrived = 400;
    DataSource src(nullptr, QStringLiteral("DtsRegistros"));
    src.setDataSet(&c.ds);
    ZorvikDBGrid grid(nullptr, QStringLiteral("DBGFrm"));
    grid.setDataSource(&src);
    grid.resize(400, 300);
    ZNavegador nav(nullptr, QStringLiteral("ZNvgdrFrm"));
    nav.setDataSource(&src);
    QAbstractItemModelTester tester(&grid.tableModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.show();
    c.ds.open();
    ASSERT_EQ(grid.tableModel().rowCount(), 256);

    // Row 255 is the last of the 256 read so far, where a dataset read to its end would disable
    // both buttons.
    c.ds.moveTo(255);
    auto* next = nav.findChild<QToolButton*>(QStringLiteral("nbNext"));
    auto* last = nav.findChild<QToolButton*>(QStringLiteral("nbLast"));
    EXPECT_TRUE(next->isEnabled() && last->isEnabled()) << "more records are coming";
    c.ds.moveTo(120);
    // Lets the grid scroll to row 120 before its position is noted. That position must be above 0,
    // or a jump back to the top would go unseen.
    QCoreApplication::processEvents();
    const int scrolled = grid.verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    // Created after the open, so that only resets caused by arriving rows are counted.
    QSignalSpy resets(&grid.tableModel(), &QAbstractItemModel::modelReset);
    while (c.ds.recordsRead() < 400)
        QCoreApplication::processEvents();
    *c.server->stream.rowsArrived = -1;
    while (c.ds.isReading())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.tableModel().rowCount(), 3000);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(grid.currentIndex().row(), 120);
    EXPECT_EQ(c.ds.recNo(), 121);
    EXPECT_EQ(grid.verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(grid.tableModel().displayText(2999, 1), QStringLiteral("Registro 2999"));
    // With the read finished, row 3000 is the true end and both buttons must be off.
    c.ds.last();
    EXPECT_FALSE(next->isEnabled() || last->isEnabled()) << "the last record, all read";
}

// The wait for every record, as the user sees it: a modal window over the
// owner counting the records read, whose "Cancelar" ends the read with them.
TEST(ReadWaitDialog, countsTheRecordsAndItsCancelEndsTheRead)
{
    const DataPacket packet = numberedRecords(5000);
    struct Case {
        const char* what;
        bool cancel;
    };
    for (const Case c : {Case{"left to run", false}, Case{"cancelled", true}}) {
        SCOPED_TRACE(c.what);
        FakeClient client(QStringLiteral("QryRegistros"), QStringLiteral("DtsPRegistros"), packet);
        client.server->stream.sliceRows = 100;
        QWidget owner;
        owner.show();
        ReadWaitDialog wait(&owner);
        // The dialog is tied to the dataset before the read starts; last() below then brings it
        // up.
        wait.watch(client.ds);
        client.ds.open();
        QStringList labels;
        bool modal = false;
        QTimer poll;
        poll.setInterval(0);
        // last() does not return until the wait is over, so the window can only be looked at from
        // inside it. The timer, with interval 0, fires in the event loop that runs during the
        // wait, notes the label on each turn and, in the second case, presses the button.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* top = QApplication::activeModalWidget();
            if (!top || top->objectName() != QLatin1String("DlgLeyendoRegistros"))
                return;
            modal = top->isModal() && top->parentWidget() == &owner;
            labels << top->findChild<QLabel*>()->text();
            if (c.cancel)
                for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
                    if (b->text() == QLatin1String("Cancelar"))
                        b->click();
        });
        poll.start();
        QString refused;
        // A cancelled wait comes out of last() as a UserError, and its text is checked further
        // down. In the first case nothing may be thrown, so the text stays empty.
        try {
            client.ds.last();
        } catch (const UserError& e) {
            refused = e.message();
        }
        poll.stop();
        ASSERT_FALSE(labels.isEmpty());
        EXPECT_TRUE(modal);
        EXPECT_TRUE(labels.front().startsWith(QStringLiteral("Leyendo registros… ")));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the window goes with the wait";
        EXPECT_FALSE(client.ds.isReading());
        if (c.cancel) {
            // The records already read are kept after a cancel. The last label seen and the error
            // must give this same number, so no row may come in once the button is pressed, and
            // the cursor stays on record 1 instead of going to a false end.
            const int kept = client.ds.recordsRead();
            EXPECT_LT(kept, 5000);
            EXPECT_EQ(labels.back(), QStringLiteral("Leyendo registros… %1").arg(kept));
            EXPECT_TRUE(refused.startsWith(QStringLiteral("Lectura cancelada: quedan los %1 registros").arg(kept)));
            EXPECT_EQ(client.ds.recNo(), 1);
        } else {
            EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
            EXPECT_EQ(client.ds.recNo(), 5000);
        }
    }
}
