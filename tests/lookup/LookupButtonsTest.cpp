// The lookup buttons of the maintenance screen, over the demo database.
#include "components/ClientDataSet.h"
#include "controls/DBEdit.h"
#include "controls/DBRadioGroup.h"
#include "controls/ZPField.h"
#include "controls/ZorvikDBGrid.h"
#include "controls/ZsCmbCodigo.h"
#include "data/DNmECoPr.h"
#include "lookup/TCaptura.h"
#include "tests/lookup/ModalStep.h"
#include "tests/screen/ScreenFixture.h"
#include "tests/support/Pictures.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace zorvik;
using namespace zorvik::test;

namespace {

// The screen with the lookup dialog that the load creates beside it.
struct Pantalla {
    Screen s;
    // Members are built in order and destroyed in reverse, so the dialog comes after the screen
    // and goes before it. Building it is also what gives the buttons a dialog to run.
    TCaptura captura;
    Pantalla()
    {
        s.frm->show();
        s.frm->activateWindow();
    }
    Field& field(const char* name) const { return s.records().fieldByName(QString::fromLatin1(name)); }
    // Clicks `button`; `step` drives the dialog if one opens. Whether it opened.
    bool click(ZPField* button, const std::function<void(TCaptura&)>& step = {})
    {
        // The driver is set up before the click, because click does not return while the modal
        // dialog is open and the step has to run inside it. If the button refuses, no dialog opens
        // and ran gives false. With an empty step the dialog still opens and counts.
        ModalStep driver(captura, [this, &step] {
            if (step)
                step(captura);
        });
        button->click();
        return driver.ran();
    }
};

// The branch button asks for a header type first, so the record needs TIP_ECPR before the click;
// without it only a message comes, as a test below shows.
void insertBranchRecord(Pantalla& p)
{
    p.s.records().insert();
    p.field("TIP_ECPR").setValue(QStringLiteral("S"));
}

} // namespace

TEST(LookupButtons, writeTheirStatementForTheCurrentCompany)
{
    struct Case {
        const char* name;
        // A pointer to member, because each case builds its own screen later and the button is
        // taken from that one.
        ZPField* TFrmNmECoPr::*button;
        std::function<void(Pantalla&)> prepare;
        int company;
        QStringList sql;
    };
    const QList<Case> cases{
        {"branch",
         &TFrmNmECoPr::ZPFieldCodSecc,
         insertBranchRecord,
         7,
         {QStringLiteral(" SELECT COD_SECC, NOM_SECC  FROM GN_INFSC              WHERE (COD_EMPR = 7) ")}},
        {"accounting code",
         &TFrmNmECoPr::ZPFCodCont,
         [](Pantalla& p) { p.s.records().insert(); },
         12,
         {QStringLiteral("SELECT COD_CONT, NOM_CONT "), QStringLiteral("FROM NM_NCCON"),
          QStringLiteral("WHERE COD_EMPR =12"),
          QStringLiteral(" AND CAM_RELA IN ('COD_TNOM','COD_GAST','COD_CCOS','COD_GPRO')")}},
        {"related code of the cost-centre kind",
         &TFrmNmECoPr::ZPFCamRela,
         [](Pantalla& p) {
             p.s.records().insert();
             // Code 30 resolves to the cost-centre kind, which decides the table and columns:
             // gn_ccost with cod_ccos and nom_ccos. Code 10, used further down, leads to COD_TNOM
             // instead.
             p.field("COD_CONT").setValue(30);
         },
         12,
         {QStringLiteral("select cod_ccos, nom_ccos"), QStringLiteral("from gn_ccost"),
          QStringLiteral("where cod_empr = 12")}},
        {"entity",
         &TFrmNmECoPr::ZPFieldCodEnti,
         [](Pantalla& p) { p.s.records().insert(); },
         7,
         {QStringLiteral(
             " SELECT TIP_ENTI, COD_ENTI, NIT_ENTI, NOM_ENTI  FROM NM_ENTID              WHERE (COD_EMPR = 7) AND "
             " (COD_SUCU = 0) AND  (TIP_ENTI = 'BAN') ")}},
        {"PILA operator",
         &TFrmNmECoPr::ZPFieldCodPila,
         [](Pantalla& p) { p.s.records().insert(); },
         7,
         {QStringLiteral(" SELECT COD_TERC, NOM_TERC, APE_TERC  FROM GN_TERCE              WHERE (COD_EMPR = 7) ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pantalla p;
        c.prepare(p);
        // The application's tag is the company number: 7 gives COD_EMPR = 7 in the statement and
        // 12 gives 12. It is set before the click, since the click writes the statement.
        Application::instance().setTag(c.company);
        QString shownTitle;
        EXPECT_TRUE(p.click(p.s.frm.get()->*c.button, [&](TCaptura& d) { shownTitle = d.windowTitle(); }));
        EXPECT_EQ((p.s.frm.get()->*c.button)->SQL, c.sql);
        EXPECT_EQ(shownTitle, (p.s.frm.get()->*c.button)->Titulo);
        EXPECT_TRUE(p.s.messages.isEmpty()) << p.s.messages.join(QLatin1Char('|')).toStdString();
    }
}

TEST(LookupButtons, theAccountingStatementIsAlsoTheButtonsAssignSql)
{
    Pantalla p;
    Application::instance().setTag(3);
    ASSERT_TRUE(p.s.frm->ZPFCodCont->AssignSQL);
    // AssignSQL is called without a click and only has to fill SQL. Index 2 is the third line, the
    // one that carries the company.
    p.s.frm->ZPFCodCont->AssignSQL(p.s.frm->ZPFCodCont);
    EXPECT_EQ(p.s.frm->ZPFCodCont->SQL.value(2), QStringLiteral("WHERE COD_EMPR =3"));
}

TEST(LookupButtons, aBranchLookupWithoutHeaderTypeSendsTheFocusToTheRadioGroup)
{
    Pantalla p;
    p.s.records().insert();
    ASSERT_TRUE(p.field("TIP_ECPR").isNull());
    EXPECT_FALSE(p.click(p.s.frm->ZPFieldCodSecc));
    EXPECT_EQ(p.s.messages, QStringList{QStringLiteral("Debe seleccionar un tipo de encabezado...")});
    // The focus may rest on the group itself or on one of the radio buttons inside it, and both
    // count.
    QWidget* focus = p.s.frm->focusWidget();
    EXPECT_TRUE(focus == p.s.frm->DBRdgTipEcpr || p.s.frm->DBRdgTipEcpr->isAncestorOf(focus))
        << (focus ? focus->objectName().toStdString() : "none");
    EXPECT_TRUE(p.s.frm->ZPFieldCodSecc->SQL.isEmpty());
}

TEST(LookupButtons, aRelatedLookupNeedsAnAccountingCodeAndAResolvedKind)
{
    Pantalla p;
    p.s.records().insert();
    // On a fresh record COD_CONT is null, so the lookup stops with its message before it writes a
    // statement.
    ASSERT_TRUE(p.field("COD_CONT").isNull());
    EXPECT_FALSE(p.click(p.s.frm->ZPFCamRela));
    EXPECT_EQ(p.s.messages, QStringList{QStringLiteral("Se Tiene que Asignar Primero la Contabilización.")});
    EXPECT_TRUE(p.s.frm->ZPFCamRela->SQL.isEmpty());
}

TEST(LookupButtons, withoutAnyEditingEntityPilaAndBranchDoNothing)
{
    struct Case {
        const char* name;
        ZPField* TFrmNmECoPr::*button;
        bool closeRecords; // the branch button is only enabled then
    };
    for (const Case& c :
         {Case{"entity", &TFrmNmECoPr::ZPFieldCodEnti, false}, Case{"PILA", &TFrmNmECoPr::ZPFieldCodPila, false},
          Case{"branch, records closed", &TFrmNmECoPr::ZPFieldCodSecc, true}}) {
        SCOPED_TRACE(c.name);
        Pantalla p;
        if (c.closeRecords)
            p.s.records().close();
        ASSERT_FALSE(p.s.records().isEditing());
        // Qt ignores click on a disabled button, so without this check the test could pass without
        // reaching the handler.
        ASSERT_TRUE((p.s.frm.get()->*c.button)->isEnabled());
        EXPECT_FALSE(p.click(p.s.frm.get()->*c.button));
        EXPECT_TRUE(p.s.messages.isEmpty()) << p.s.messages.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE((p.s.frm.get()->*c.button)->SQL.isEmpty());
        if (c.closeRecords) {
            EXPECT_EQ(p.s.frm->focusWidget(), p.s.frm->DBEdtCodSecc) << "the branch button moves the focus in any case";
        }
    }
}

TEST(LookupButtons, theAccountingLookupRunsInAnyState)
{
    Pantalla p;
    ASSERT_FALSE(p.s.records().isEditing());
    ModalStep cancel(p.captura, [&p] { EXPECT_GT(p.captura.CdsTmp->recordCount(), 0); });
    // The handler is called directly, so it does not matter whether the button is enabled while
    // the records are only browsed. The driver must be waiting beforehand here too.
    Application::guarded([&p] { p.s.frm->ZPFCodContClick(p.s.frm->ZPFCodCont); });
    EXPECT_TRUE(cancel.ran());
    EXPECT_TRUE(p.s.messages.isEmpty()) << p.s.messages.join(QLatin1Char('|')).toStdString();
}

TEST(LookupButtons, anAcceptedEntityFillsTheBankOfTheInsertedRecord)
{
    Pantalla p;
    p.s.records().insert();
    EXPECT_TRUE(p.click(p.s.frm->ZPFieldCodEnti, [](TCaptura& d) {
        EXPECT_EQ(d.CdsTmp->recordCount(), 4) << "the company's own banks";
        // Index 3 is NOM_ENTI, the fourth column of the statement, so "bancol" is searched among
        // the names. The name serves to find the row but is not among the three values returned.
        d.CmbCampos->setCurrentIndex(3);
        QTest::keyClicks(d.edtBusqueda, QStringLiteral("bancol"));
        d.BitBtnAceptar->click();
    }));
    EXPECT_TRUE(p.s.messages.isEmpty()) << p.s.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(p.field("TIP_ENTI").displayText(), QStringLiteral("BAN"));
    EXPECT_EQ(p.field("COD_ENTI").asInteger(), 2);
    EXPECT_EQ(p.field("NIT_ENTI").asFloat(), 890903938.0);
    EXPECT_EQ(p.s.frm->ZPFieldCodEnti->ValoresRetorno,
              (QStringList{QStringLiteral("BAN"), QStringLiteral("2"), QStringLiteral("890903938")}));
}

TEST(LookupButtons, aThirdPartyChosenByDoubleClickBecomesThePilaOperator)
{
    Pantalla p;
    p.s.records().insert();
    EXPECT_TRUE(p.click(p.s.frm->ZPFieldCodPila, [](TCaptura& d) {
        ASSERT_TRUE(d.CdsTmp->locate(QStringLiteral("NOM_TERC"), {QStringLiteral("Asopagos S.A.")}));
        // The row comes from the dataset's cursor, so the double click hits the row just located
        // wherever it stands. The dialog must be gone as soon as the mouse event returns.
        const QModelIndex cell = d.DBGrid1->model()->index(d.CdsTmp->currentRow(), 1);
        QTest::mouseDClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, d.DBGrid1->visualRect(cell).center());
        EXPECT_FALSE(d.isVisible());
    }));
    // COD_TERC of the chosen third party goes into COD_PILA: source and destination need not share
    // a name.
    EXPECT_EQ(p.field("COD_PILA").asFloat(), 830008610.0);
    EXPECT_TRUE(p.s.messages.isEmpty()) << p.s.messages.join(QLatin1Char('|')).toStdString();
}

TEST(LookupButtons, anAcceptedAccountingCodeResolvesTheRelatedKindForTheNextLookup)
{
    Pantalla p;
    p.s.records().insert();
    // The second lookup depends on the first: accepting writes COD_CONT 10, and from that the
    // related button takes its kind and with it the table to read.
    p.click(p.s.frm->ZPFCodCont, [](TCaptura& d) {
        ASSERT_TRUE(d.CdsTmp->locate(QStringLiteral("COD_CONT"), {10}));
        d.BitBtnAceptar->click();
    });
    EXPECT_EQ(p.field("COD_CONT").asInteger(), 10);
    QStringList codes;
    p.click(p.s.frm->ZPFCamRela, [&](TCaptura& d) {
        codes = d.CmbCampos->codes();
        d.CdsTmp->last();
        d.BitBtnAceptar->click();
    });
    EXPECT_EQ(codes.value(0).toUpper(), QStringLiteral("COD_TNOM"));
    // The chosen code lands in COD_CCOS although the column it was read from is COD_TNOM.
    EXPECT_EQ(p.field("COD_CCOS").asInteger(), 4) << "the last payroll class of company 1";
    EXPECT_TRUE(p.s.messages.isEmpty()) << p.s.messages.join(QLatin1Char('|')).toStdString();
}

// The picture of the dialog with the entity list a person looks at
// (ZORVIK_SCREENSHOT_DIR keeps it): the dialog as shown, its list filled.
TEST(LookupPictures, showTheDialogWithItsList)
{
    const zorvik::test::Pictures pictures;
    Pantalla p;
    p.s.records().insert();
    QImage picture;
    QSize shown;
    int rows = 0;
    EXPECT_TRUE(p.click(p.s.frm->ZPFieldCodEnti, [&](TCaptura& d) {
        d.CdsTmp->next();
        rows = d.CdsTmp->recordCount();
        // The size is taken from a grab and not from the dialog, because a grabbed picture counts
        // device pixels, which differ from the widget's size on a scaled display.
        shown = d.grab().size();
        picture = pictures.write(d, QStringLiteral("captura-entidades.png"));
    }));
    EXPECT_GT(rows, 1);
    EXPECT_EQ(picture.size(), shown);
    EXPECT_TRUE(zorvik::test::Pictures::showsSomething(picture));
}
