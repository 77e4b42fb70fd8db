/*
 * Drives three choice controls with real key and mouse events, then checks both what the control
 * shows and what the bound dataset holds. RadioOn and ComboOn each fill an in-memory dataset, bind
 * a control to its COD field and show the window, so a test starts on the first record in browse
 * state. The radio group leaves the writing to its OnChange handler, while the lookup combo starts
 * the edit and stores the key by itself. ZsCmbCodigo is tested without a dataset, as captions and
 * codes paired by index.
 */
#include "controls/DBLookupComboBox.h"
#include "controls/DBRadioGroup.h"
#include "controls/ZsCmbCodigo.h"
#include "tests/controls/ControlFixtures.h"
#include "tests/support/MessageCapture.h"

#include <QAbstractItemView>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zorvik;
using namespace zorvik::test;

namespace {

struct RadioOn {
    // The two COD values are the group's two codes, so the first record selects button 0 and the
    // second button 1. The default rows of Records hold AHR and CRR, which would select neither.
    Records rec{{{QStringLiteral("E"), QStringLiteral("Uno"), 1}, {QStringLiteral("S"), QStringLiteral("Dos"), 2}}};
    // Declared after rec and therefore destroyed before it, so the group inside the window goes
    // while its data source still exists.
    QWidget window;
    DBRadioGroup* group = new DBRadioGroup(&window, QStringLiteral("DBRdgPrueba"));
    int changes = 0;
    RadioOn()
    {
        group->setTitle(QStringLiteral(" Tipo Seccional "));
        group->setColumns(2);
        // Captions and codes pair by position: index 1 is "Seccional" on screen and "S" in the
        // field, which is why the tests click button(1) and look for "S".
        group->setItems({QStringLiteral("Empresa"), QStringLiteral("Seccional")},
                        {QStringLiteral("E"), QStringLiteral("S")});
        group->setDataSource(rec.src.get());
        group->setDataField(QStringLiteral("COD"));
        // As a screen does: write the chosen value only while editing.
        group->OnChange = [this] {
            // Counted before the state is checked, so a click while browsing still shows up in the
            // count although nothing is written.
            ++changes;
            if (rec.ds->isEditing())
                rec.field("COD").setValue(group->value());
        };
        window.show();
    }
};

} // namespace

TEST(DBRadioGroup, showsTheItemOfTheFieldsValue)
{
    RadioOn t;
    EXPECT_EQ(t.group->itemIndex(), 0);
    EXPECT_EQ(t.group->value(), QStringLiteral("E"));
    t.rec.ds->next();
    EXPECT_EQ(t.group->itemIndex(), 1);
    // A closed dataset has no value to match, so no button may stay selected.
    t.rec.ds->close();
    EXPECT_EQ(t.group->itemIndex(), -1);
    EXPECT_EQ(t.changes, 0); // showing a record is not a change by the user
}

TEST(DBRadioGroup, aClickFiresOnChangeAndTheHandlerWritesWhileEditing)
{
    RadioOn t;
    // The test must start the edit itself: neither the group nor the handler does, and without it
    // the handler would skip the write.
    t.rec.ds->edit();
    QTest::mouseClick(t.group->button(1), Qt::LeftButton);
    EXPECT_EQ(t.changes, 1);
    EXPECT_EQ(t.rec.field("COD").displayText(), QStringLiteral("S")); // at once, before any focus change
}

TEST(DBRadioGroup, aClickWhileBrowsingChangesNoRecord)
{
    RadioOn t;
    QTest::mouseClick(t.group->button(1), Qt::LeftButton);
    EXPECT_EQ(t.changes, 1);
    EXPECT_EQ(t.rec.ds->state(), DataSetState::Browse);
    EXPECT_EQ(t.rec.field("COD").displayText(), QStringLiteral("E"));
}

TEST(DBRadioGroup, aThrowingHandlerIsShownNotPropagated)
{
    MessageCapture messages;
    RadioOn t;
    // The handler throws in the middle of Qt's event delivery, which an exception must not cross.
    // The group has to catch it and turn it into a message, which the capture collects.
    t.group->OnChange = [] { throw UserError(QStringLiteral("Regla rota.")); };
    QTest::mouseClick(t.group->button(1), Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Regla rota.")});
}

namespace {

struct ComboOn {
    Records rec;
    // The rows to choose from live in a dataset of their own, apart from the record being edited
    // in rec.
    MemDataSet list{nullptr, QStringLiteral("CdsTipCuen")};
    DataSource listSrc{nullptr, QStringLiteral("DtsTipCuen")};
    QWidget window;
    DBLookupComboBox* combo = new DBLookupComboBox(&window, QStringLiteral("DBLookupComboBox1"));
    ComboOn()
    {
        list.addField(QStringLiteral("TIP_CUEN"), FieldType::FixedText, 3);
        list.addField(QStringLiteral("NOM_TCUE"), FieldType::FixedText, 20);
        list.open();
        // These codes are the ones found in the COD column of the default Records rows, so each of
        // those records finds its name in the list.
        for (auto [code, name] : {std::pair{"AHR", "Ahorros"}, std::pair{"CRR", "Corriente"}}) {
            list.append();
            list.fieldByName(QStringLiteral("TIP_CUEN")).setValue(QString::fromLatin1(code));
            list.fieldByName(QStringLiteral("NOM_TCUE")).setValue(QString::fromLatin1(name));
            list.post();
        }
        listSrc.setDataSet(&list);
        combo->setDataSource(rec.src.get());
        combo->setDataField(QStringLiteral("COD"));
        combo->setListSource(&listSrc);
        combo->setKeyField(QStringLiteral("TIP_CUEN"));
        combo->setListField(QStringLiteral("NOM_TCUE;TIP_CUEN"));
        combo->setDropDownWidth(110);
        window.show();
    }
};

} // namespace

TEST(DBLookupComboBox, theClosedBoxShowsTheNameAndTheListNameThenCode)
{
    ComboOn t;
    EXPECT_EQ(t.combo->currentText(), QStringLiteral("Ahorros"));
    t.rec.ds->next();
    EXPECT_EQ(t.combo->currentText(), QStringLiteral("Corriente"));
    const QModelIndex item = t.combo->model()->index(1, 0);
    EXPECT_EQ(item.data(DBLookupComboBox::ListTextRole).toString(), QStringLiteral("Corriente \u2014 CRR"));
}

TEST(DBLookupComboBox, choosingStoresTheKeyAndStartsTheEdit)
{
    ComboOn t;
    t.combo->setFocus();
    // Down moves the closed box from index 0 (AHR) to index 1 (CRR). No edit was started
    // beforehand, so the Edit state comes from the combo.
    QTest::keyClick(t.combo, Qt::Key_Down);
    EXPECT_EQ(t.rec.ds->state(), DataSetState::Edit);
    EXPECT_EQ(t.rec.field("COD").displayText(), QStringLiteral("CRR"));
    EXPECT_EQ(t.combo->currentText(), QStringLiteral("Corriente"));
}

TEST(DBLookupComboBox, anUnknownCodeSelectsNothingAndTheListFollowsItsRows)
{
    ComboOn t;
    t.rec.ds->edit();
    // XYZ is in no list row yet, so the combo must show no selection instead of keeping Ahorros.
    t.rec.field("COD").setValue(QStringLiteral("XYZ"));
    EXPECT_EQ(t.combo->currentIndex(), -1);
    t.list.append();
    t.list.fieldByName(QStringLiteral("TIP_CUEN")).setValue(QStringLiteral("XYZ"));
    t.list.fieldByName(QStringLiteral("NOM_TCUE")).setValue(QStringLiteral("Otra"));
    // Nothing tells the combo about the new row directly. It has to notice the post, grow from 2
    // to 3 entries and look up the waiting XYZ again.
    t.list.post();
    EXPECT_EQ(t.combo->count(), 3);
    EXPECT_EQ(t.combo->currentText(), QStringLiteral("Otra"));
}

TEST(DBLookupComboBox, theOpenListTakesItsWidth)
{
    ComboOn t;
    // Makes the box narrower than the 110 set for the list, so a list that merely copied the box's
    // width would fail.
    t.combo->resize(89, 22);
    t.combo->showPopup();
    EXPECT_GE(t.combo->view()->width(), 110);
    t.combo->hidePopup();
}

TEST(ZsCmbCodigo, theCodeOfTheSelectedItemIsTheOneAtItsIndex)
{
    ZsCmbCodigo combo(nullptr, QStringLiteral("CmbCampos"));
    // Gives clearItems something to remove from both lists. A leftover code would shift the
    // pairing, and index 0 would then answer OLD instead of COD_CONT.
    combo.addItem(QStringLiteral("viejo"), QStringLiteral("OLD"));
    combo.clearItems();
    EXPECT_EQ(combo.count(), 0);
    EXPECT_TRUE(combo.codes().isEmpty());
    combo.addItem(QStringLiteral("Código"), QStringLiteral("COD_CONT"));
    combo.addItem(QStringLiteral("Nombre"), QStringLiteral("NOM_CONT"));
    EXPECT_EQ(combo.items(), (QStringList{QStringLiteral("Código"), QStringLiteral("Nombre")}));
    EXPECT_EQ(combo.codes(), (QStringList{QStringLiteral("COD_CONT"), QStringLiteral("NOM_CONT")}));
    combo.setCurrentIndex(0);
    EXPECT_EQ(combo.selectedCode(), QStringLiteral("COD_CONT"));
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(combo.selectedCode(), QStringLiteral("NOM_CONT"));
    // With nothing selected the index is outside the code list, and the answer must be an empty
    // string.
    combo.setCurrentIndex(-1);
    EXPECT_EQ(combo.selectedCode(), QString());
}
