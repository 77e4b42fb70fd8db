// The record rules as a user meets them on the screen: typing into the edit
// panel, refusals shown as messages with the previous value kept, and the
// related-field controls following the accounting code.
#include "ScreenFixture.h"

#include "DBEdit.h"
#include "ZPField.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

using namespace zorvik;
using zorvik::test::Screen;

namespace {

void type(DBEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

TEST(RecordRulesOnScreen, theAccountingCodeTypedRelabelsTheRelatedField)
{
    struct Case {
        const char* code;
        const char* caption;
        const char* table;
    };
    Screen s;
    s.records().insert();
    for (const Case& c : {Case{"10", "Clase de Nómina", "nm_tnomi"}, Case{"30", "Centro de Costos", "gn_ccost"},
                          Case{"40", "Grupo de Prototipos", "nm_gprot"}, Case{"20", "Gasto Contable", "nm_gacon"}}) {
        type(s.frm->DBECodCont, QString::fromLatin1(c.code));
        EXPECT_EQ(s.frm->LblCamRela->text(), QString::fromUtf8(c.caption)) << c.code;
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
        DBEdit* (*edit)(TFrmNmECoPr&);
        const char* typed;
        const char* message;
    };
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
        Screen s;
        s.records().insert();
        DBEdit* edit = c.edit(*s.frm);
        s.messages.clear();
        type(edit, QString::fromLatin1(c.typed));
        ASSERT_EQ(s.messages.size(), 1) << c.typed;
        EXPECT_TRUE(s.messages[0].contains(QString::fromUtf8(c.message))) << s.messages[0].toStdString();
        EXPECT_TRUE(edit->field()->isNull()) << "the field keeps its previous (empty) value";
        EXPECT_TRUE(edit->text().isEmpty()) << "the edit shows the field's value again";
        EXPECT_EQ(s.records().state(), DataSetState::Insert);
        s.records().cancel();
    }
}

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

} // namespace
