// The lookup routines: how a lookup is prepared, opened, shown and ended.
#include "components/ClientDataSet.h"
#include "controls/QbeForm.h"
#include "controls/ZSDBQbe.h"
#include "controls/ZorvikDBGrid.h"
#include "controls/ZsCmbCodigo.h"
#include "lookup/EstadoCaptura.h"
#include "tests/lookup/LookupFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zorvik;
using namespace zorvik::test;

// The always-false condition is joined with WHERE or, when the text already holds those letters in
// either case, with AND. The tag expected on ZSDBQbe1 goes along with that choice: 0 for WHERE, 1
// for AND.
TEST(LookupRoutines, theStatementOpensFirstWithoutRowsThenRunsAsWritten)
{
    struct Case {
        const char* name;
        QStringList sql;
        QString emptyOpening;
        int qbeTag;
    };
    const QList<Case> cases{
        {"no where",
         {QStringLiteral("SELECT COD, NOMBRE"), QStringLiteral("FROM CUENTAS")},
         QStringLiteral("SELECT COD, NOMBRE\nFROM CUENTAS WHERE 1=0"),
         0},
        {"lower-case where on the second line",
         {QStringLiteral("SELECT COD FROM CUENTAS"), QStringLiteral(" where NUM > 1")},
         QStringLiteral("SELECT COD FROM CUENTAS\n where NUM > 1 AND 1=0"),
         1},
        {"a name holding the letters counts too",
         {QStringLiteral("SELECT COD, NOMBRE AS ANYWHERE FROM CUENTAS")},
         QStringLiteral("SELECT COD, NOMBRE AS ANYWHERE FROM CUENTAS AND 1=0"),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lookup t;
        t.button.SQL = c.sql;
        // No case expects -1, so a step that did not run fails the checks below instead of passing
        // by chance.
        int rowsWhenShown = -1, tag = -1;
        bool gridEnabled = false;
        t.run([&](TCaptura& d) {
            rowsWhenShown = d.CdsTmp->recordCount();
            tag = d.ZSDBQbe1->Tag;
            gridEnabled = d.DBGrid1->isEnabled();
        });
        // Stops the test when the count is wrong, because the next lines index both entries.
        ASSERT_EQ(t.server->statements.size(), 2);
        EXPECT_EQ(t.server->statements[0], c.emptyOpening);
        EXPECT_EQ(t.server->statements[1], c.sql.join(QLatin1Char('\n')));
        EXPECT_EQ(tag, c.qbeTag);
        // The step sees the dialog after the second statement has run, so the three rows of the
        // double's table are already there.
        EXPECT_EQ(rowsWhenShown, 3);
        EXPECT_TRUE(gridEnabled);
        EXPECT_FALSE(t.captura->CdsTmp->isActive()) << "closed once the lookup ends";
        EXPECT_EQ(t.captura->windowTitle(), QStringLiteral(" Lista de Cuentas"));
        EXPECT_EQ(t.captura->CdsTmp->remoteServer(), &t.connection);
    }
}

// Two modal dialogs follow each other: the criteria form runs over a dataset that is still empty,
// and once it is accepted the lookup dialog holds the rows of the query. No step accepts the
// lookup itself, so ModalStep rejects it when the second step ends and AbrirCaptura returns false.
TEST(LookupRoutines, aButtonWithAnotherTagOpensTheQueryByExampleFirst)
{
    Lookup t;
    t.button.Tag = 1;
    int rowsUnderTheForm = -1, rowsAfterQuery = -1;
    // The test has no pointer to the form before it opens, so the step recognises it by the type
    // of the active dialog.
    auto isQbeForm = [] { return qobject_cast<QbeForm*>(QApplication::activeModalWidget()) != nullptr; };
    ModalStep criteria(isQbeForm, [&] {
        auto* form = qobject_cast<QbeForm*>(QApplication::activeModalWidget());
        rowsUnderTheForm = t.captura->CdsTmp->recordCount();
        form->findChild<QLineEdit*>(QStringLiteral("edtValor_NOMBRE"))->setText(QStringLiteral("cor"));
        form->accept();
    });
    // Once the criteria form is gone, its query has run.
    ModalStep afterQuery(
        [&] {
            // The first condition rules out a moment before the criteria form has been dealt with,
            // the second waits for the lookup dialog to be on top again, and the third waits until
            // the form object itself is gone.
            return criteria.ran() && QApplication::activeModalWidget() == t.captura.get() &&
                   !t.captura->findChild<QbeForm*>();
        },
        [&] { rowsAfterQuery = t.captura->CdsTmp->recordCount(); });
    EXPECT_FALSE(AbrirCaptura(t.button));
    EXPECT_TRUE(criteria.ran());
    EXPECT_TRUE(afterQuery.ran());
    EXPECT_EQ(rowsUnderTheForm, 0);
    EXPECT_EQ(rowsAfterQuery, 3); // the double ignores the criteria
    // The empty opening and the filtered query make two; the statement as written is not run as
    // well.
    EXPECT_EQ(t.server->statements.size(), 2);
    EXPECT_TRUE(
        t.server->statements.last().startsWith(QStringLiteral("SELECT COD, NOMBRE, NUM, FECHA\nFROM CUENTAS WHERE")));
    EXPECT_FALSE(t.server->statements.last().contains(QStringLiteral("1=0")));
}

// A format of blanks counts as empty and is replaced in the application itself, while one already
// set stays. In both cases ZSDBQbe1 takes the resulting format.
TEST(LookupRoutines, anEmptyShortDateFormatBecomesDayMonthYear)
{
    struct Case {
        QString before, after;
    };
    for (const Case& c : {Case{QStringLiteral("  "), QStringLiteral("dd/MM/yyyy")},
                          Case{QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-MM-dd")}}) {
        Application::instance().setShortDateFormat(c.before);
        Lookup t;
        QString qbeFormat;
        t.run([&](TCaptura& d) { qbeFormat = d.ZSDBQbe1->dateFormat; });
        EXPECT_EQ(Application::instance().shortDateFormat(), c.after);
        EXPECT_EQ(qbeFormat, c.after);
    }
    // The application object outlives this test and the last case left yyyy-MM-dd in it, so the
    // format is set again for the tests that follow.
    Application::instance().setShortDateFormat(QStringLiteral("dd/MM/yyyy"));
}

// The error raised by the first fetch passes through AbrirCaptura as it is. What the button held
// from before, here the single value `antes`, must survive the failure.
TEST(LookupRoutines, aRefusedStatementReachesTheCallerAndNoDialogOpens)
{
    Lookup t;
    t.button.SQL = {QStringLiteral("SELECT COD FROM NO_EXISTE")};
    t.button.ValoresRetorno = {QStringLiteral("antes")};
    bool shown = false;
    ModalStep never(*t.captura, [&] { shown = true; });
    EXPECT_THROW(AbrirCaptura(t.button), UserError);
    // ModalStep polls from a timer, so the event loop has to turn once here to give it the chance
    // to fire if a dialog were open.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(t.captura->isVisible());
    EXPECT_EQ(t.button.ValoresRetorno, QStringList{QStringLiteral("antes")});
    EXPECT_EQ(estadoCaptura().TitulosActuales, nullptr) << "the caller's titles are let go";
}

// The same dialog serves both lookups, with the server's table cut from four columns to two in
// between. The second run must show its own two titles with their codes and keep none of the first
// four.
TEST(LookupRoutines, aSecondLookupAppliesItsOwnTitlesAndColumns)
{
    Lookup t;
    t.button.Titulos = {QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("Número"),
                        QStringLiteral("Fecha")};
    QStringList first, second;
    t.run([&](TCaptura& d) { first = d.CmbCampos->items(); });
    // Columns and rows are cut alike, so that a row still has one value for each column.
    t.server->table.columns = t.server->table.columns.mid(0, 2);
    RowTable narrowed;
    for (const Row& r : t.server->table.rows)
        narrowed.append(r.mid(0, 2));
    t.server->table.rows = narrowed;
    t.button.SQL = {QStringLiteral("SELECT COD, NOMBRE FROM CUENTAS")};
    t.button.Titulos = {QStringLiteral("Cuenta"), QStringLiteral("Descripción")};
    t.run([&](TCaptura& d) {
        second = d.CmbCampos->items();
        EXPECT_EQ(d.CmbCampos->codes(), (QStringList{QStringLiteral("COD"), QStringLiteral("NOMBRE")}));
        EXPECT_EQ(d.CmbCampos->currentIndex(), 0);
    });
    EXPECT_EQ(first.size(), 4);
    EXPECT_EQ(second, (QStringList{QStringLiteral("Cuenta"), QStringLiteral("Descripción")}));
    EXPECT_TRUE(t.messages.isEmpty());
}

// Three lookups with one button: the first accepts the row the dialog opens on, the second ends
// through BitBtn2 and returns false with the earlier values kept, and the third accepts the last
// row. The list has two entries after each, so values are replaced and not appended.
TEST(LookupRoutines, anAcceptedLookupReplacesTheValuesOfAnEarlierOne)
{
    Lookup t;
    t.destino.insert();
    EXPECT_TRUE(t.run([](TCaptura& d) { d.BitBtnAceptar->click(); }));
    EXPECT_EQ(t.button.ValoresRetorno, (QStringList{QStringLiteral("AHR"), QStringLiteral("Ahorros")}));
    EXPECT_EQ(estadoCaptura().CampoActual, &t.button);
    EXPECT_FALSE(t.run([](TCaptura& d) { d.BitBtn2->click(); }));
    EXPECT_EQ(t.button.ValoresRetorno, (QStringList{QStringLiteral("AHR"), QStringLiteral("Ahorros")}));
    EXPECT_TRUE(t.run([](TCaptura& d) {
        d.CdsTmp->last();
        d.BitBtnAceptar->click();
    }));
    EXPECT_EQ(t.button.ValoresRetorno, (QStringList{QStringLiteral("CDT"), QStringLiteral("Certificado a Término")}));
}
