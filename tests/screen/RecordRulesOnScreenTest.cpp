// The record rules as a user meets them on the screen: typing into the edit
// panel, refusals shown as messages with the previous value kept, and the
// related-field controls following the accounting code.
#include "tests/screen/DemoRelatedCodes.h"
#include "tests/screen/ScreenFixture.h"

#include "controls/DBEdit.h"
#include "controls/DataSetTableModel.h"
#include "controls/GridColumn.h"
#include "controls/ZNavegador.h"
#include "controls/ZPField.h"
#include "controls/ZorvikDBGrid.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

using namespace zorvik;
using zorvik::test::DemoRelatedCode;
using zorvik::test::Screen;

namespace {

// Enters text the way a user does. Selecting everything first makes the first key replace the old
// content, and Return ends the entry. The key events are delivered before the function returns, so
// callers can check the outcome at once.
void type(DBEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// One new record takes the four codes in turn, and each is of another kind than the one before, so
// label and table have to change at every step.
TEST(RecordRulesOnScreen, theAccountingCodeTypedRelabelsTheRelatedField)
{
    struct Case {
        const char* code;
        const char* caption;
        const char* table;
    };
    Screen s;
    // Typing goes into a new record, so no demo record is altered; the cancel at the end discards
    // it.
    s.records().insert();
    for (const Case& c : {Case{"10", "Clase de Nómina", "nm_tnomi"}, Case{"30", "Centro de Costos", "gn_ccost"},
                          Case{"40", "Grupo de Prototipos", "nm_gprot"}, Case{"20", "Gasto Contable", "nm_gacon"}}) {
        type(s.frm->DBECodCont, QString::fromLatin1(c.code));
        EXPECT_EQ(s.frm->LblCamRela->text(), QString::fromUtf8(c.caption)) << c.code;
        // The label alone could change while the lookup still pointed at the previous kind's
        // table, so the table is checked as well.
        EXPECT_EQ(s.dtm->gStTabRela(), QString::fromLatin1(c.table));
        EXPECT_EQ(s.frm->ZPFCamRela->Titulos, (QStringList{QStringLiteral("Código"), QStringLiteral("Nombre")}));
        EXPECT_FALSE(s.frm->DBEDtfNmbContab->text().isEmpty()) << "the accounting code's name shows";
    }
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(QLatin1Char('\n')).toStdString();
    s.records().cancel();
}

TEST(RecordRulesOnScreen, refusedCodesAreShownAndThePreviousValueStays)
{
    struct Case {
        // A function that picks the edit is stored instead of a pointer, because the form does not
        // exist until each case builds its own Screen.
        DBEdit* (*edit)(TFrmNmECoPr&);
        const char* typed;
        const char* message;
    };
    // The cases cover three kinds of refusal: accounting codes reported as nonexistent, entities
    // that are missing or not financial, and text that is not a number.
    const Case cases[] = {
        {[](TFrmNmECoPr& f) { return f.DBECodCont; }, "90", "La  Contabilización [90] ... No Existe."},
        {[](TFrmNmECoPr& f) { return f.DBECodCont; }, "77", "La  Contabilización [77] ... No Existe."},
        {[](TFrmNmECoPr& f) { return f.DBEdtCodEnti; }, "6",
         "La Entidad seleccionada no existe o no es una entidad financiera..."},
        {[](TFrmNmECoPr& f) { return f.DBEdtCodEnti; }, "8",
         "La Entidad seleccionada no existe o no es una entidad financiera..."},
        {[](TFrmNmECoPr& f) { return f.DBECodCont; }, "1x", "no es un valor válido"},
    };
    for (const Case& c : cases) {
        // Each case starts from a new screen, so a refusal cannot influence the next one.
        Screen s;
        s.records().insert();
        DBEdit* edit = c.edit(*s.frm);
        // Drops whatever was shown up to this point, so that the count below covers only the
        // typing.
        s.messages.clear();
        type(edit, QString::fromLatin1(c.typed));
        ASSERT_EQ(s.messages.size(), 1) << c.typed;
        // The expected text may be just a part of the message, as with "1x", where only the
        // wording about the invalid value is compared.
        EXPECT_TRUE(s.messages[0].contains(QString::fromUtf8(c.message))) << s.messages[0].toStdString();
        EXPECT_TRUE(edit->field()->isNull()) << "the field keeps its previous (empty) value";
        EXPECT_TRUE(edit->text().isEmpty()) << "the edit shows the field's value again";
        // A refusal must not end the insertion; the user can go on correcting the same record.
        EXPECT_EQ(s.records().state(), DataSetState::Insert);
        s.records().cancel();
    }
}

// One typed code must fill three values: tax number and name are read from their edits, the type
// straight from the dataset's field.
TEST(RecordRulesOnScreen, aBankTypedFillsItsTaxNumberAndType)
{
    Screen s;
    s.records().insert();
    type(s.frm->DBEdtCodEnti, QStringLiteral("2"));
    EXPECT_EQ(s.frm->DBEdit1->text(), QStringLiteral("890903938"));
    EXPECT_EQ(s.dtm->QryNmECoPrTIP_ENTI->displayText(), QStringLiteral("BAN"));
    EXPECT_EQ(s.frm->DBEdit5->text(), QStringLiteral("Bancolombia"));
    s.records().cancel();
}

// Finds a column by its exact, case-sensitive field name, so the tests do not depend on the order
// of the columns. It gives -1 when no column shows the field; the caller uses the result as it is,
// so the field must be one the grid defines.
int gridColumnOf(const TFrmNmECoPr& f, const char* field)
{
    for (int c = 0; c < f.DBGFrm->columnsDefined(); ++c)
        if (f.DBGFrm->column(c).fieldName() == QLatin1String(field))
            return c;
    return -1;
}

// Each grid row names its related code in the list of its own accounting
// code's kind.
TEST(RelatedFieldOnScreen, theGridNamesEachRecordInItsOwnKind)
{
    Screen s;
    const DataSetTableModel& model = s.frm->DBGFrm->tableModel();
    const int cont = gridColumnOf(*s.frm, "COD_CONT"), ccos = gridColumnOf(*s.frm, "COD_CCOS"),
              name = gridColumnOf(*s.frm, "DtfNmbCamRela");
    // The expected rows are looked up by code, so without this count a missing record would go
    // unnoticed.
    ASSERT_EQ(model.rowCount(), int(std::size(zorvik::test::kCompany1RelatedCodes)));
    for (int row = 0; row < model.rowCount(); ++row) {
        const int code = model.data(model.index(row, cont), Qt::DisplayRole).toInt();
        // Searching by accounting code makes the check independent of the order of the rows; it
        // works because each code stands only once in the table.
        const DemoRelatedCode* expected = zorvik::test::demoRelatedCodeOf(code);
        ASSERT_NE(expected, nullptr) << "accounting code " << code;
        // The number is checked along with the name because the same number means different things
        // by kind: 1 is "Personal Administrativo" under code 40 and "Nómina Mensual" under code
        // 10.
        EXPECT_EQ(model.data(model.index(row, ccos), Qt::DisplayRole).toInt(), expected->codCcos) << code;
        EXPECT_EQ(model.data(model.index(row, name), Qt::DisplayRole).toString().trimmed(),
                  QString::fromUtf8(expected->name))
            << code;
    }
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(QLatin1Char('\n')).toStdString();
}

// Moving through the records with the navigator relabels the related field
// and re-targets its lookup for each record, and the record's name shows.
TEST(RelatedFieldOnScreen, labelAndLookupFollowTheRecordShown)
{
    Screen s;
    TFrmNmECoPr& f = *s.frm;
    s.records().first();
    for (int n = 0; n < s.records().recordCount(); ++n) {
        // The first record is checked as first() leaves it, and Next is clicked only before the
        // later ones, so five records take four clicks.
        if (n > 0)
            f.ZNvgdrFrm->button(ZNavegador::Button::Next)->click();
        const int code = s.dtm->QryNmECoPrCOD_CONT->asInteger();
        // Adds the accounting code to every failure reported in this pass, since the checks below
        // do not name the record.
        SCOPED_TRACE(code);
        const DemoRelatedCode* expected = zorvik::test::demoRelatedCodeOf(code);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(f.LblCamRela->text(), QString::fromUtf8(expected->label));
        // The lookup's variable and the data module's related column must name the same source
        // column, or the user would pick from another kind's list.
        EXPECT_EQ(f.ZPFCamRela->Variables, QStringList{QString::fromLatin1(expected->codeColumn)});
        EXPECT_EQ(s.dtm->gStCamRela(), QString::fromLatin1(expected->codeColumn)) << "the lookup lists this kind";
        EXPECT_EQ(f.DBEDtfNmbCamRela->text().trimmed(), QString::fromUtf8(expected->name));
    }
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(QLatin1Char('\n')).toStdString();
}

// A new record starts under the kind of the record shown; the accounting
// code typed keeps the related code when it is of that kind and clears it
// when it is of another.
TEST(RelatedFieldOnScreen, aTypedAccountingCodeOfAnotherKindClearsTheRelatedCode)
{
    struct Case {
        const char* typed;
        bool cleared;
        const char* label;
    };
    // Starting from code 11, code 10 is of the same kind, so related code 2 stays and still reads
    // "Nómina Quincenal". Code 20 is of another kind, so the 2 must go.
    for (const Case& c : {Case{"10", false, "Clase de Nómina"}, Case{"20", true, "Gasto Contable"}}) {
        Screen s;
        // Fixes the kind that the new record starts with; the assertion after it confirms that the
        // screen has followed the move.
        ASSERT_TRUE(s.records().locate(QStringLiteral("COD_CONT"), {11})); // a payroll class
        ASSERT_EQ(s.frm->LblCamRela->text(), QStringLiteral("Clase de Nómina"));
        s.records().append();
        // The related code has to be typed before the accounting code, because what is tested is
        // the effect of the later entry on a value already present.
        type(s.frm->DBECamRela, QStringLiteral("2"));
        type(s.frm->DBECodCont, QString::fromLatin1(c.typed));
        // The 2 also exists among the codes for 20, as "Contribuciones Inherentes a la Nómina".
        // Left in place it would look valid but mean something else, so it is cleared even though
        // the other list has it.
        EXPECT_EQ(s.dtm->QryNmECoPrCOD_CCOS->isNull(), c.cleared) << c.typed;
        EXPECT_EQ(s.frm->LblCamRela->text(), QString::fromUtf8(c.label)) << c.typed;
        EXPECT_EQ(s.frm->DBEDtfNmbCamRela->text().trimmed(), c.cleared ? QString() : QStringLiteral("Nómina Quincenal"))
            << c.typed;
        EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(QLatin1Char('\n')).toStdString();
        s.records().cancel();
    }
}

} // namespace
