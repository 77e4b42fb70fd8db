// The lookup dialog itself: titles, incremental search, search by value,
// Accept and double click.
#include "components/ClientDataSet.h"
#include "components/Field.h"
#include "controls/ZNavegador.h"
#include "controls/ZSDBQbe.h"
#include "controls/ZorvikDBGrid.h"
#include "controls/ZsCmbCodigo.h"
#include "lookup/EstadoCaptura.h"
#include "lookup/PanelSistemas.h"
#include "tests/lookup/LookupFixture.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <QLabel>

using namespace zorvik;
using namespace zorvik::test;

namespace {

QStringList headers(const ZorvikDBGrid& grid)
{
    QStringList out;
    const QAbstractItemModel* m = grid.model();
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->headerData(c, Qt::Horizontal).toString();
    return out;
}

QString current(const TCaptura& d, const char* column)
{
    return d.CdsTmp->fieldByName(QString::fromLatin1(column)).displayText();
}

// The column is looked up among the combo's codes, not the titles it shows, because titles change
// with Titulos while the codes stay the column names. In Qt setCurrentIndex alone does not count
// as a user's choice, so activated is emitted by hand. An unknown column fails the assertion, but
// that leaves only this helper: the calling step goes on with the field chosen before.
void choose(TCaptura& d, const QString& column)
{
    const int i = d.CmbCampos->codes().indexOf(column);
    ASSERT_GE(i, 0) << column.toStdString();
    d.CmbCampos->setCurrentIndex(i);
    d.CmbCampos->activated(i); // as a choice made by the user
}

} // namespace

// No lookup is run here, so these are the values the dialog has once built. Without the close and
// system menu hints the window frame offers no way out, and the dialog is left through its own
// controls or the keyboard.
TEST(Captura, isBuiltAsTheLookupDialog)
{
    Lookup t;
    TCaptura& d = *t.captura;
    EXPECT_EQ(d.size(), QSize(721, 409));
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(d.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(d.CdsTmp->providerName(), QStringLiteral("DtsPTemporal"));
    EXPECT_FALSE(d.CdsTmp->SAuditFields);
    EXPECT_TRUE(d.BitBtnAceptar->isDefault());
    EXPECT_EQ(d.ZSDBQbe1->text(), QStringLiteral("Query     "));
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("Label4"))->text(), QStringLiteral("Búsqueda Incremental"));
    EXPECT_FALSE(d.ZSDBQbe1->PermiteFiltro);
    EXPECT_TRUE(d.ZSDBQbe1->SQLUpperCase);
    EXPECT_EQ(d.ZNavegador1->visibleButtons(), ZNavegador::Buttons(ZNavegador::nbMoves));
    EXPECT_FALSE(d.DBGrid1->isEditable());
    EXPECT_EQ(CapturaActual(), &d);
    EXPECT_EQ(PanelSistemas::versionText(QDate(2018, 5, 9)), QStringLiteral("Versión 18.0 2018"));
}

TEST(Captura, goingAwayForgetsTheInstanceAndTheLastSearchText)
{
    // The dialog is held by pointer so that it can be destroyed in the middle of the test. The
    // text is planted first, so that finding it empty afterwards shows that the destruction
    // cleared the shared state. With no instance left, EjecutarCaptura throws UserError.
    auto captura = std::make_unique<TCaptura>();
    estadoCaptura().TextoAnterior = QStringLiteral("ban");
    captura.reset();
    EXPECT_EQ(CapturaActual(), nullptr);
    EXPECT_TRUE(estadoCaptura().TextoAnterior.isEmpty());
    QStringList valores, titulos;
    EXPECT_THROW(EjecutarCaptura(nullptr, nullptr, {}, {}, {}, valores, titulos, QString()), UserError);
}

TEST(Captura, titlesStandOverTheColumnsOrTheMismatchIsReportedAtEachOpening)
{
    const QStringList names{QStringLiteral("COD"), QStringLiteral("NOMBRE"), QStringLiteral("NUM"),
                            QStringLiteral("FECHA")};
    struct Case {
        const char* name;
        QStringList titulos;
        int messages; // one per opening: the empty one and the full run
        QStringList grid, combo;
    };
    const QStringList four{QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("Número"),
                           QStringLiteral("Fecha")};
    // With five titles for four columns the grid falls back to the column names, while the combo
    // still takes the first four titles. With two titles the grid again shows names only and the
    // combo reads Código, Nombre, NUM, FECHA. Both mismatches are reported twice, once per
    // opening.
    const QList<Case> cases{
        {"none", {}, 0, names, names},
        {"one per column", four, 0, four, four},
        {"more than columns", four + QStringList{QStringLiteral("Sobra")}, 2, names, four},
        // A column without a title of its own shows its name in the combo.
        {"fewer than columns", four.mid(0, 2), 2, names, four.mid(0, 2) + names.mid(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lookup t;
        t.button.Titulos = c.titulos;
        QStringList grid, combo;
        t.run([&](TCaptura& d) {
            grid = headers(*d.DBGrid1);
            combo = d.CmbCampos->items();
            EXPECT_EQ(d.CmbCampos->codes(), names);
        });
        EXPECT_EQ(grid, c.grid);
        EXPECT_EQ(combo, c.combo);
        // QStringList(n, text) holds n copies, so one comparison checks both the number of
        // messages and their wording; for 0 it is the empty list.
        EXPECT_EQ(t.messages.texts(),
                  QStringList(c.messages, QStringLiteral("[Error en TITULOS][Falta definicion de titulos]")));
    }
}

TEST(Captura, incrementalSearchConvertsTheTypedTextToTheColumnsType)
{
    struct Case {
        const char* name;
        QString column;
        QString typed;
        QString box;          // text left in the search box
        QString cursor;       // COD of the current row
        bool byValue = false; // given whole through the value box
    };
    // The cursor starts on AHR with NUM 10; CRR has 20 and CDT has 5. For "5a" the 5 moves to CDT,
    // then the a makes a text that is no number, so the box returns to 5 and the cursor stays. For
    // the date typed by key, each key fails to make a date and is taken back, so the box ends
    // empty and the cursor is still on AHR.
    const QList<Case> cases{
        {"text prefix in another case", QStringLiteral("NOMBRE"), QStringLiteral("cor"), QStringLiteral("cor"),
         QStringLiteral("CRR")},
        {"text prefix of a later row", QStringLiteral("NOMBRE"), QStringLiteral("CERT"), QStringLiteral("CERT"),
         QStringLiteral("CDT")},
        {"no row begins so: the cursor stays", QStringLiteral("NOMBRE"), QStringLiteral("x"), QStringLiteral("x"),
         QStringLiteral("AHR")},
        {"number", QStringLiteral("NUM"), QStringLiteral("20"), QStringLiteral("20"), QStringLiteral("CRR")},
        {"letters in a number column are taken back", QStringLiteral("NUM"), QStringLiteral("5a"), QStringLiteral("5"),
         QStringLiteral("CDT")},
        {"only letters in a number column", QStringLiteral("NUM"), QStringLiteral("ab"), QString(),
         QStringLiteral("AHR")},
        // A date cannot be typed key by key: no part of it is a date yet.
        {"date typed key by key", QStringLiteral("FECHA"), QStringLiteral("15/07/2019"), QString(),
         QStringLiteral("AHR")},
        {"date in the short date format", QStringLiteral("FECHA"), QStringLiteral("15/07/2019"),
         QStringLiteral("15/07/2019"), QStringLiteral("CRR"), true},
        {"number given whole", QStringLiteral("NUM"), QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("CDT"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lookup t;
        QString box, cursor;
        t.run([&](TCaptura& d) {
            choose(d, c.column);
            // The two ways of entry differ in what gets converted: the value box hands over the
            // whole text at once, while keyClicks sends one key at a time and each partial text is
            // tried by itself.
            if (c.byValue) {
                d.edtValor->setText(c.typed);
                d.SpeedButton1->click();
            } else {
                QTest::keyClicks(d.edtBusqueda, c.typed);
            }
            box = d.edtBusqueda->text();
            cursor = current(d, "COD");
        });
        EXPECT_EQ(box, c.box);
        EXPECT_EQ(cursor, c.cursor);
        EXPECT_TRUE(t.messages.isEmpty()) << t.messages.texts().join(QLatin1Char('|')).toStdString();
        // The two statements are the empty opening and the full run; a search that went back to
        // the server would make it three.
        EXPECT_EQ(t.server->statements.size(), 2) << "the search runs on the rows already read";
    }
}

TEST(Captura, choosingAnotherFieldEmptiesBothSearchBoxes)
{
    Lookup t;
    t.run([](TCaptura& d) {
        QTest::keyClicks(d.edtBusqueda, QStringLiteral("C"));
        d.edtValor->setText(QStringLiteral("AHR"));
        choose(d, QStringLiteral("NUM"));
        EXPECT_TRUE(d.edtBusqueda->text().isEmpty());
        EXPECT_TRUE(d.edtValor->text().isEmpty());
    });
}

TEST(Captura, searchByValueCopiesTheValueIntoTheSearchBoxAndPositionsOnce)
{
    Lookup t;
    t.run([](TCaptura& d) {
        choose(d, QStringLiteral("NUM"));
        // Typing 1 leaves that text in the search box before 5 comes in through the value box.
        // TextoAnterior must then hold the 1 that stood there before, not the 5 just copied.
        QTest::keyClicks(d.edtBusqueda, QStringLiteral("1"));
        d.edtValor->setText(QStringLiteral("5"));
        d.SpeedButton1->click();
        EXPECT_EQ(d.edtBusqueda->text(), QStringLiteral("5"));
        EXPECT_EQ(current(d, "COD"), QStringLiteral("CDT"));
        EXPECT_EQ(estadoCaptura().TextoAnterior, QStringLiteral("1"));
        // A value that is no number: the box goes back and the value box empties.
        d.edtValor->setText(QStringLiteral("diez"));
        d.SpeedButton1->click();
        EXPECT_EQ(d.edtBusqueda->text(), QStringLiteral("5"));
        EXPECT_TRUE(d.edtValor->text().isEmpty());
        EXPECT_EQ(current(d, "COD"), QStringLiteral("CDT"));
    });
}

TEST(Captura, acceptWritesTheChosenRowIntoTheRecordBeingEdited)
{
    Lookup t;
    // The names carry blanks and mixed case on purpose: they are trimmed and put in upper case, as
    // the check of FVariables and FDestino shows. Line n of Variables is the source for the field
    // on line n of Destino.
    t.button.Variables = {QStringLiteral(" cod "), QStringLiteral("Nombre"), QStringLiteral("num"),
                          QStringLiteral("fecha")};
    t.button.Destino = {QStringLiteral("cod"), QStringLiteral(" NOMBRE"), QStringLiteral("Num "),
                        QStringLiteral("FECHA")};
    t.destino.insert();
    const bool accepted = t.run([](TCaptura& d) {
        // Accept takes the row on which the dataset stands, so moving the cursor is the choice;
        // without it the first row, AHR, would go over.
        d.CdsTmp->locate(QStringLiteral("COD"), {QStringLiteral("CRR")});
        d.BitBtnAceptar->click();
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(t.field("COD").displayText(), QStringLiteral("CRR"));
    EXPECT_EQ(t.field("NOMBRE").asString(), QStringLiteral("Corriente"));
    EXPECT_EQ(t.field("NUM").asInteger(), 20);
    EXPECT_EQ(t.field("FECHA").asDateTime().date(), QDate(2019, 7, 15));
    ASSERT_EQ(t.button.ValoresRetorno.size(), 4);
    EXPECT_EQ(t.button.ValoresRetorno.mid(0, 3),
              (QStringList{QStringLiteral("CRR"), QStringLiteral("Corriente"), QStringLiteral("20")}));
    EXPECT_TRUE(t.button.ValoresRetorno[3].startsWith(QStringLiteral("15/07/2019")));
    EXPECT_EQ(t.captura->FVariables, (QStringList{QStringLiteral("COD"), QStringLiteral("NOMBRE"),
                                                  QStringLiteral("NUM"), QStringLiteral("FECHA")}));
    EXPECT_EQ(t.captura->FDestino, t.captura->FVariables);
    EXPECT_TRUE(t.messages.isEmpty());
}

// What the list shows of an instant is not all of it: the value goes over.
TEST(Captura, anInstantIsCopiedAsTheValueNotAsTheTextShown)
{
    Lookup t;
    const QDateTime when(QDate(2018, 3, 1), QTime(12, 34, 56, 789));
    t.server->table.rows = {{QStringLiteral("AHR"), QStringLiteral("Ahorros"), 10, when}};
    t.button.Variables = {QStringLiteral("FECHA")};
    t.button.Destino = {QStringLiteral("FECHA")};
    t.destino.insert();
    t.run([](TCaptura& d) {
        d.CdsTmp->first();
        d.BitBtnAceptar->click();
    });
    EXPECT_EQ(t.field("FECHA").asDateTime(), when);
    EXPECT_TRUE(t.messages.isEmpty());
}

TEST(Captura, anEmptySourceValueClearsANumberField)
{
    Lookup t;
    t.button.Variables = {QStringLiteral("FECHA")};
    t.button.Destino = {QStringLiteral("FECHA")};
    t.destino.insert();
    // The field is a date and gets 1 January 2020 first, so that a null at the end proves that
    // accept cleared it and did not merely skip the empty source.
    t.field("FECHA").setValue(QDateTime(QDate(2020, 1, 1), QTime()));
    t.run([](TCaptura& d) {
        d.CdsTmp->last(); // the row without a date
        d.BitBtnAceptar->click();
    });
    EXPECT_TRUE(t.field("FECHA").isNull());
}

TEST(Captura, acceptWhileTheRecordIsBrowsedGathersTheValuesAndWritesNothing)
{
    Lookup t;
    t.destino.append();
    t.field("COD").setValue(QStringLiteral("XYZ"));
    // post ends the editing, so Accept meets a record that is only being browsed. It still returns
    // true and gathers AHR and Ahorros for the button, but the record keeps XYZ and its null name.
    t.destino.post();
    EXPECT_TRUE(t.run([](TCaptura& d) { d.BitBtnAceptar->click(); }));
    EXPECT_EQ(t.button.ValoresRetorno, (QStringList{QStringLiteral("AHR"), QStringLiteral("Ahorros")}));
    EXPECT_EQ(t.field("COD").displayText(), QStringLiteral("XYZ"));
    EXPECT_TRUE(t.field("NOMBRE").isNull());
}

TEST(Captura, aBadLineStopsAcceptWithItsMessageAndTheDialogClosesWithOk)
{
    struct Case {
        const char* name;
        QStringList variables, destino;
        QString message;
        QStringList valores;
        QStringList written; // COD, NOMBRE, NUM of the record afterwards
        bool withDataSet = true;
    };
    const QString ahr = QStringLiteral("AHR"), ahorros = QStringLiteral("Ahorros");
    const QList<Case> cases{
        {"third source line empty",
         {QStringLiteral("COD"), QStringLiteral("NOMBRE"), QStringLiteral("  ")},
         {QStringLiteral("COD"), QStringLiteral("NOMBRE"), QStringLiteral("NUM")},
         QStringLiteral("[Error en VARIABLES][Linea (3) vacia ]"),
         {ahr, ahorros},
         {ahr, ahorros, QString()}},
        {"source not a column",
         {QStringLiteral("COD"), QStringLiteral(" otro ")},
         {QStringLiteral("COD"), QStringLiteral("NOMBRE")},
         QStringLiteral("[Error en VARIABLES][no existe variable <OTRO> en Query ]"),
         {ahr},
         {ahr, QString(), QString()}},
        {"destination line empty",
         {QStringLiteral("COD"), QStringLiteral("NOMBRE")},
         {QStringLiteral("COD"), QString()},
         QStringLiteral("[Error en DESTINO][Linea (2) vacia ]"),
         {ahr, ahorros},
         {ahr, QString(), QString()}},
        {"destination line missing",
         {QStringLiteral("COD"), QStringLiteral("NUM")},
         {QStringLiteral("COD")},
         QStringLiteral("[Error en DESTINO][Linea (2) vacia ]"),
         {ahr, QStringLiteral("10")},
         {ahr, QString(), QString()}},
        {"first line empty: nothing gathered",
         {QString()},
         {QStringLiteral("COD")},
         QStringLiteral("[Error en VARIABLES][Linea (1) vacia ]"),
         {QStringLiteral("antes")},
         {QString(), QString(), QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lookup t;
        t.button.Variables = c.variables;
        t.button.Destino = c.destino;
        // The old value tells a list that was replaced from one left alone: if the first line is
        // already bad, nothing is gathered and the button keeps "antes".
        t.button.ValoresRetorno = {QStringLiteral("antes")};
        t.destino.insert();
        EXPECT_TRUE(t.run([](TCaptura& d) { d.BitBtnAceptar->click(); }));
        EXPECT_EQ(t.messages.texts(), QStringList{c.message});
        EXPECT_EQ(t.button.ValoresRetorno, c.valores);
        EXPECT_EQ(
            (QStringList{t.field("COD").displayText(), t.field("NOMBRE").displayText(), t.field("NUM").displayText()}),
            c.written);
    }
}

TEST(Captura, aDestinationFieldReadsItsTagPlus1000WhileTheLookupWritesIt)
{
    Lookup t;
    t.button.Variables = {QStringLiteral("NUM")};
    t.button.Destino = {QStringLiteral("NUM")};
    // The tag 5 becomes 1005 while the lookup writes, so a field's handlers can tell a value from
    // the lookup from one set elsewhere. Each handler notes the tag once, and the direct
    // setValue(3) at the end must show 5 again.
    t.field("NUM").setTag(5);
    QList<int> seen;
    t.field("NUM").OnValidate = [&seen](Field& f, const QVariant&) { seen << f.tag(); };
    t.field("NUM").OnChange = [&seen](Field& f) { seen << f.tag(); };
    t.destino.insert();
    t.run([](TCaptura& d) { d.BitBtnAceptar->click(); });
    EXPECT_EQ(seen, (QList<int>{1005, 1005}));
    EXPECT_EQ(t.field("NUM").tag(), 5);
    t.field("NUM").setValue(3);
    EXPECT_EQ(seen.last(), 5);
}

TEST(Captura, aRefusedValueKeepsTheFieldStopsTheLinesAndRestoresTheTag)
{
    struct Case {
        const char* name;
        bool doubleClick;
        bool result, stillOpen;
    };
    // Accept reports the refusal and closes with true. The double click reports the same text once
    // but leaves the dialog open, and the run then ends with false.
    for (const Case& c : {Case{"accept closes with OK", false, true, false},
                          Case{"double click leaves the dialog open", true, false, true}}) {
        SCOPED_TRACE(c.name);
        Lookup t;
        t.button.Variables = {QStringLiteral("COD"), QStringLiteral("NOMBRE")};
        t.button.Destino = {QStringLiteral("COD"), QStringLiteral("NOMBRE")};
        // By the rule of plus 1000 a tag of -3 reads 997 during the write. Taking the remainder by
        // 1000 would leave 997, so the old tag has to come back in another way, even though the
        // write ends in an exception.
        t.field("COD").setTag(-3);
        t.field("COD").OnValidate = [](Field&, const QVariant&) {
            throw UserError(QStringLiteral("Código no permitido."));
        };
        t.destino.insert();
        bool open = false;
        const bool result = t.run([&](TCaptura& d) {
            if (c.doubleClick) {
                // The handler is called directly here, so guarded stands around it to turn a
                // refusal that leaves it into a message.
                Application::guarded([&d] { d.DBGrid1DblClick(); });
                open = d.isVisible();
                EXPECT_FALSE(estadoCaptura().AceptadoConDobleClic);
            } else {
                d.BitBtnAceptar->click();
                open = d.isVisible();
            }
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(open, c.stillOpen);
        EXPECT_EQ(t.messages.texts(), QStringList{QStringLiteral("Código no permitido.")});
        EXPECT_EQ(t.field("COD").tag(), -3) << "the tag comes back whole, also a negative one";
        EXPECT_TRUE(t.field("COD").isNull());
        EXPECT_TRUE(t.field("NOMBRE").isNull()) << "later lines are not processed";
    }
}

TEST(Captura, lookUpFieldReceivesItsColumnOrIsReportedOncePerLineWritten)
{
    struct Case {
        const char* name;
        QString lookUpField;
        QString valor;
        int errors;
    };
    // The name is trimmed before it is looked up. An empty name clears ValorLookUp, whereas an
    // unknown one keeps the old value and is reported for each line written: COD and NOMBRE are
    // two lines, hence two errors.
    const QList<Case> cases{
        {"a column of the query", QStringLiteral(" NOMBRE "), QStringLiteral("Ahorros"), 0},
        {"empty", QString(), QString(), 0},
        {"not a column", QStringLiteral("NADA "), QStringLiteral("anterior"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lookup t;
        t.button.LookUpField = c.lookUpField;
        t.button.ValorLookUp = QStringLiteral("anterior");
        t.destino.insert();
        t.run([](TCaptura& d) { d.BitBtnAceptar->click(); });
        EXPECT_EQ(t.button.ValorLookUp, c.valor);
        EXPECT_EQ(t.messages.count(MessageKind::Error), c.errors);
        if (c.errors > 0) {
            EXPECT_EQ(t.messages.texts().first(),
                      QStringLiteral(" Error de parametrización de componente [ZPFPrueba] campo LookUpField [NADA ] "
                                     "no encontrado en query de consulta "));
        }
        EXPECT_EQ(t.field("NOMBRE").asString(), QStringLiteral("Ahorros"));
    }
}

TEST(Captura, doubleClickOnARowAcceptsIt)
{
    Lookup t;
    t.destino.insert();
    const bool accepted = t.run([](TCaptura& d) {
        d.DBGrid1->show();
        // Row 1 is the second one, CRR, so accepting the row on which the list opens would give a
        // different result. visualRect is in viewport coordinates, which is why the mouse events
        // go to the viewport and not to the grid.
        const QModelIndex cell = d.DBGrid1->model()->index(1, 1);
        const QPoint at = d.DBGrid1->visualRect(cell).center();
        QTest::mouseClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, at);
    });
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(estadoCaptura().AceptadoConDobleClic);
    EXPECT_EQ(t.field("COD").displayText(), QStringLiteral("CRR"));
    EXPECT_EQ(t.button.ValoresRetorno, (QStringList{QStringLiteral("CRR"), QStringLiteral("Corriente")}));
}

TEST(Captura, aListWithoutRowsCannotBeAccepted)
{
    Lookup t;
    t.button.SQL = {QStringLiteral("SELECT COD, NOMBRE FROM CUENTAS WHERE 1=0")};
    t.destino.insert();
    bool enabled = true, openAfterEnter = false;
    const bool accepted = t.run([&](TCaptura& d) {
        enabled = d.BitBtnAceptar->isEnabled();
        // With Accept disabled, Return and the double click are the other ways to accept. Neither
        // may close the dialog, and a step that leaves it open ends the run with false.
        QTest::keyClick(d.edtBusqueda, Qt::Key_Return);
        d.DBGrid1DblClick();
        openAfterEnter = d.isVisible();
    });
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(openAfterEnter);
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(t.field("COD").isNull());
}

TEST(Captura, cancelAndEscapeGiveFalseAndKeepTheButtonsValues)
{
    struct Case {
        const char* name;
        std::function<void(TCaptura&)> close;
    };
    const QList<Case> cases{
        {"Cancelar", [](TCaptura& d) { d.BitBtn2->click(); }},
        {"Escape", [](TCaptura& d) { QTest::keyClick(d.DBGrid1, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lookup t;
        t.button.ValoresRetorno = {QStringLiteral("antes")};
        t.destino.insert();
        bool closed = false;
        EXPECT_FALSE(t.run([&](TCaptura& d) {
            c.close(d);
            closed = !d.isVisible();
        }));
        EXPECT_TRUE(closed);
        EXPECT_EQ(t.button.ValoresRetorno, QStringList{QStringLiteral("antes")});
        EXPECT_TRUE(t.field("COD").isNull());
    }
}

// A long list comes in slices: the dialog shows its first page at once and
// counts the rows as they arrive; the incremental search waits for them all
// and accept writes the row found, one that came late.
TEST(Captura, aListArrivingInSlicesShowsAtOnceAndSearchesEveryRow)
{
    Lookup t;
    t.server->table.rows.clear();
    // Row 7 is 007, Cuenta 7, 7; row 987 is 987, Cuenta 987, 87. Each name occurs once, so the
    // full name finds a single row, while NUM repeats every hundred rows. The dates are null.
    for (int i = 0; i < 1000; ++i)
        t.server->table.rows.append(Row{QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')).right(3),
                                        QStringLiteral("Cuenta %1").arg(i), i % 100, QDateTime()});
    // Of the 1000 rows 400 have arrived when the dialog opens. The step reads the grid in that
    // state and then sets rowsArrived to -1, after which the rest come in.
    t.server->stream.sliceRows = 3;
    *t.server->stream.rowsArrived = 400;
    t.destino.insert();
    int shownAtOnce = -1;
    QString countAtOnce, countAfterSearch;
    const bool accepted = t.run([&](TCaptura& d) {
        shownAtOnce = d.DBGrid1->model()->rowCount();
        countAtOnce = d.LblRegistros->text();
        *t.server->stream.rowsArrived = -1;
        choose(d, QStringLiteral("NOMBRE"));
        // The row looked for lies beyond the first 400. No wait stands between the typing and the
        // reading of the count, so the search must have every row by the time keyClicks returns.
        QTest::keyClicks(d.edtBusqueda, QStringLiteral("cuenta 987"));
        countAfterSearch = d.LblRegistros->text();
        d.BitBtnAceptar->click();
    });
    // The grid can hold at most what has arrived, 400, and must hold at least the first page. The
    // exact number is left open, but the label has to name the same one as the model.
    EXPECT_GE(shownAtOnce, 256);
    EXPECT_LE(shownAtOnce, 400);
    EXPECT_EQ(countAtOnce, QStringLiteral("Leyendo registros… %1").arg(shownAtOnce));
    EXPECT_EQ(countAfterSearch, QStringLiteral("1\u00A0000 registros · 1 coincide con la búsqueda"));
    EXPECT_TRUE(accepted);
    EXPECT_EQ(t.field("NOMBRE").displayText(), QStringLiteral("Cuenta 987"));
    EXPECT_TRUE(t.messages.isEmpty()) << t.messages.texts().join(QLatin1Char('|')).toStdString();
}
