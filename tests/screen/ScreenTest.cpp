// The maintenance screen over the demo database: the looks of the key
// controls in each state of the records, the header-type radio group and
// the grid's pick lists.
#include "base/Ugnnorma.h"
#include "components/Application.h"
#include "controls/DBEdit.h"
#include "controls/DBRadioGroup.h"
#include "controls/DataSetTableModel.h"
#include "controls/GridColumn.h"
#include "controls/Look.h"
#include "controls/ZPField.h"
#include "controls/ZorvikDBGrid.h"
#include "data/DNmECoPr.h"
#include "screen/TFrmNmECoPr.h"
#include "tests/screen/ScreenFixture.h"
#include "tests/support/Pictures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QToolButton>

#include <QTemporaryDir>

using namespace zorvik;
using zorvik::test::Screen;

namespace {

// Opens the screen over the demo data, moves its record set between states and checks how the
// controls follow. The key controls, some grid columns and the header-type radio group share one
// rule: locked while browsing or editing a record, free during an insert or with the record set
// closed. The radio group and the grid model are then driven directly to see which codes reach the
// fields. The last test takes pictures of the panel before and during an insert and of the listing
// preview. A key edit counts as locked when it is both read-only and painted in the locked colour.
bool looksLocked(const DBEdit* e)
{
    return e->isReadOnly() && e->palette().color(QPalette::Base) == lockedColor();
}

// reach takes the freshly opened record set, which is browsing, to the state under test; locked is
// what the key controls should then show.
struct LookCase {
    const char* name;
    std::function<void(ClientDataSet&)> reach;
    bool locked;
};

class EditStateRule : public ::testing::TestWithParam<LookCase> {};

TEST_P(EditStateRule, locksKeyControlsInBrowseAndEditOnly)
{
    Screen s;
    ASSERT_TRUE(s.records().isActive()) << s.messages.join(QLatin1Char('\n')).toStdString();
    GetParam().reach(s.records());
    const bool locked = GetParam().locked;
    TFrmNmECoPr& f = *s.frm;
    for (DBEdit* e : {f.DBEdtCodSecc, f.DBECamRela, f.DBECodCont})
        EXPECT_EQ(looksLocked(e), locked) << e->objectName().toStdString();
    // For these edits the colour alone is held to the rule; their read-only flag is not checked.
    for (DBEdit* e : {f.DBEDtfNmbSecc, f.DBEDtfNmbCamRela, f.DBEDtfNmbContab})
        EXPECT_EQ(e->palette().color(QPalette::Base) == lockedColor(), locked) << e->objectName().toStdString();
    // The casts give the list one element type, since a braced list in a range loop cannot mix
    // pointer types.
    for (QWidget* w : {static_cast<QWidget*>(f.ZPFieldCodSecc), static_cast<QWidget*>(f.ZPFCamRela),
                       static_cast<QWidget*>(f.ZPFCodCont), static_cast<QWidget*>(f.DBRdgTipEcpr)})
        EXPECT_EQ(w->isEnabled(), !locked) << w->objectName().toStdString();
    // Indexes count from 0 and the messages from 1, so a failure at index 3 is reported as grid
    // column 4.
    for (int col : {0, 1, 3, 5}) {
        EXPECT_EQ(f.DBGFrm->column(col).isReadOnly(), locked) << "grid column " << col + 1;
        EXPECT_EQ(f.DBGFrm->column(col).color() == lockedColor(), locked) << "grid column " << col + 1;
    }
    // Entity, PILA, account and issuer controls are never touched.
    for (DBEdit* e : {f.DBEdtCodEnti, f.DBEdit6, f.DBEdtCodPila, f.DBEdit11})
        EXPECT_FALSE(e->isLocked()) << e->objectName().toStdString();
    EXPECT_TRUE(f.ZPFieldCodEnti->isEnabled());
    EXPECT_TRUE(f.ZPFieldCodPila->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Screen, EditStateRule,
                         ::testing::Values(LookCase{"browse", [](ClientDataSet&) {}, true},
                                           LookCase{"edit", [](ClientDataSet& d) { d.edit(); }, true},
                                           LookCase{"insert", [](ClientDataSet& d) { d.insert(); }, false},
                                           LookCase{"cancelledInsert",
                                                    [](ClientDataSet& d) {
                                                        // The insert frees the controls and the cancel
                                                        // returns to browsing, so this case fails if the
                                                        // lock is not restored on the way back.
                                                        d.insert();
                                                        d.cancel();
                                                    },
                                                    true},
                                           LookCase{"inactive", [](ClientDataSet& d) { d.close(); }, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenRadioGroup, writesTheHeaderTypeOnlyWhileEditingOrInserting)
{
    Screen s;
    TFrmNmECoPr& f = *s.frm;
    const QString before = s.dtm->QryNmECoPrTIP_ECPR->displayText();
    // Index 0 stands for E and 1 for S. The index the record does not have is chosen, because
    // writing back the same letter would look like writing nothing.
    const int other = before == QLatin1String("E") ? 1 : 0;
    f.DBRdgTipEcpr->setItemIndex(other);
    // The handler is called directly, so the result does not depend on whether setting the index
    // from code triggers it.
    f.DBRdgTipEcprChange();
    EXPECT_EQ(s.dtm->QryNmECoPrTIP_ECPR->displayText(), before) << "browsing writes nothing";
    s.records().insert();
    f.DBRdgTipEcpr->setItemIndex(1);
    f.DBRdgTipEcprChange();
    EXPECT_EQ(s.dtm->QryNmECoPrTIP_ECPR->displayText(), QStringLiteral("S"));
    f.DBRdgTipEcpr->setItemIndex(0);
    f.DBRdgTipEcprChange();
    EXPECT_EQ(s.dtm->QryNmECoPrTIP_ECPR->displayText(), QStringLiteral("E"));
    EXPECT_EQ(s.dtm->QryNmECoPrCOD_SECC->displayText(), QStringLiteral("1")) << "company level takes the company code";
    s.records().cancel();
}

TEST(ScreenGrid, pickListsStoreTheBareCode)
{
    Screen s;
    TFrmNmECoPr& f = *s.frm;
    ASSERT_EQ(f.DBGFrm->columnsDefined(), 20);
    EXPECT_EQ(f.DBGFrm->column(11).pickList(),
              (QStringList{QStringLiteral("AHR - Ahorros"), QStringLiteral("CRR - Corriente")}));
    EXPECT_EQ(f.DBGFrm->column(14).pickList().first(), QStringLiteral("AC - Abono a cuenta"));
    s.records().insert();
    DataSetTableModel& model = f.DBGFrm->tableModel();
    const int row = s.records().currentRow();
    // The whole list entry is handed over and the field keeps what stands before the dash: "CRR -
    // Corriente" is stored as CRR, and DtfTipCuen then shows Corriente.
    ASSERT_TRUE(model.setData(model.index(row, 11), QStringLiteral("CRR - Corriente"), Qt::EditRole));
    EXPECT_EQ(s.dtm->QryNmECoPrTIP_CUEN->displayText(), QStringLiteral("CRR"));
    EXPECT_EQ(s.dtm->QryNmECoPrDtfTipCuen->displayText(), QStringLiteral("Corriente"));
    // Column 0 is one of the columns locked outside an insert, so this write belongs before the
    // cancel.
    ASSERT_TRUE(model.setData(model.index(row, 0), QStringLiteral("S - Seccional"), Qt::EditRole));
    EXPECT_EQ(s.dtm->QryNmECoPrTIP_ECPR->displayText(), QStringLiteral("S"));
    s.records().cancel();
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable)) << "locked outside an insert";
}

// The pictures of the edit panel and of the listing's preview a person
// looks at (ZORVIK_SCREENSHOT_DIR keeps them): each shows its window, and the
// panel's key controls change their look from browse to insert.
TEST(ScreenPictures, showTheEditPanelInEachStateAndThePreview)
{
    const zorvik::test::Pictures pictures;
    Screen s;
    s.frm->show();
    s.frm->mostrarGrilla(false);
    QCoreApplication::processEvents(); // as the running screen would before painting
    const QImage browse = pictures.write(*s.frm, QStringLiteral("panel-browse.png"));
    s.records().insert();
    // Lets pending layout and repaint events run before the picture, so that it shows the insert
    // and not the earlier look.
    QCoreApplication::processEvents();
    const QImage insert = pictures.write(*s.frm, QStringLiteral("panel-insert.png"));
    s.records().cancel();
    EXPECT_TRUE(zorvik::test::Pictures::showsSomething(browse));
    EXPECT_EQ(browse.size(), s.frm->grab().size());
    EXPECT_EQ(insert.size(), browse.size());
    EXPECT_NE(insert, browse) << "the key controls are unlocked in an insert";
    s.frm->spbPreview->click();
    QCoreApplication::processEvents();
    int previews = 0;
    // The preview is looked up among all the application's windows, so a second one opened by the
    // click would be counted too.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != s.frm.get() && w->inherits("QMainWindow")) {
            ++previews;
            w->resize(900, 700);
            QCoreApplication::processEvents();
            EXPECT_TRUE(
                zorvik::test::Pictures::showsSomething(pictures.write(*w, QStringLiteral("listing-preview.png"))));
            // Closed here so that the window is not left open for the tests that follow.
            w->close();
        }
    EXPECT_EQ(previews, 1) << "the print button shows one preview window";
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(QLatin1Char('|')).toStdString();
}

} // namespace
