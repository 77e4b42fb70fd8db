/*
 * Clicks small data-bound controls and checks what they do through fakes: the message boxes they
 * raise, the requests and changes that reach a fake server, and the entries a dataset log keeps.
 * Message texts are usually caught by a capture that stands in for the application's message
 * handler, so no real box opens. The last two tests install the real boxes instead and answer them
 * from a timer, because showing a box does not return until it is closed. Handler and company tag
 * live in the shared application object, so they outlast the control under test.
 */
#include "components/ClientDataSet.h"
#include "components/Connection.h"
#include "components/UserError.h"
#include "controls/MessageBoxes.h"
#include "controls/NotesColumns.h"
#include "controls/ZDatasetLog.h"
#include "controls/ZInfoAyuda.h"
#include "controls/ZNotas.h"
#include "controls/ZPField.h"
#include "tests/controls/ControlFixtures.h"
#include "tests/support/FakeClient.h"
#include "tests/support/FakeServer.h"
#include "tests/support/MessageCapture.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zorvik;
using namespace zorvik::test;

// The exception thrown by the handler must not escape the click: it ends as a message with the
// same text, which the capture receives.
TEST(ZPField, isAFlatButtonWhoseClickRunsOnClickInsideTheBoundary)
{
    MessageCapture messages;
    ZPField button(nullptr, QStringLiteral("ZPFCodCont"));
    EXPECT_EQ(button.size(), QSize(24, 24));
    EXPECT_TRUE(button.autoRaise());
    QObject* sender = nullptr;
    // The sender is stored before the throw, so the test can check both the argument passed and
    // the fate of the exception.
    button.OnClick = [&](QObject* s) {
        sender = s;
        throw UserError(QStringLiteral("[Error en VARIABLES][Linea (1) vacia ]"));
    };
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(sender, &button);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("[Error en VARIABLES][Linea (1) vacia ]")});
}

TEST(ZPField, aButtonWithoutOnClickComposesItsStatementThroughAssignSQL)
{
    ZPField button(nullptr, QStringLiteral("ZPFCodCont"));
    // The cast holds because the button passes itself as the sender. No OnClick is set here, which
    // is what makes the click fall to AssignSQL.
    button.AssignSQL = [](QObject* s) { static_cast<ZPField*>(s)->SQL = {QStringLiteral("SELECT 1")}; };
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(button.SQL, QStringList{QStringLiteral("SELECT 1")});
}

// Three steps of precedence: null with neither dataset nor connection, then the dataset's remote
// server, then a connection set on the button, which wins over the dataset's.
TEST(ZPField, itsConnectionIsTheRemoteServerOfItsDataset)
{
    Connection connection(nullptr, QStringLiteral("DCOMCnction"));
    ClientDataSet records(nullptr, QStringLiteral("QryNmECoPr"));
    records.setRemoteServer(&connection);
    ZPField button(nullptr, QStringLiteral("ZPFCodCont"));
    EXPECT_EQ(button.connection(), nullptr);
    button.setDataSet(&records);
    EXPECT_EQ(button.connection(), &connection);
    Connection other(nullptr, QStringLiteral("Otra"));
    button.setConnection(&other);
    EXPECT_EQ(button.connection(), &other);
}

namespace {

// Rows are positional, so their values must follow this column order. The tests below rely on it
// too when they read changes by index: 0 is the company, 1 the form, 2 the key, 3 the text and 4
// the user.
DataPacket notesPacket(const QList<Row>& rows)
{
    using notes::kCompany, notes::kForm, notes::kKey, notes::kText, notes::kUser, notes::kStamp;
    DataPacket p;
    p.columns = {{QString::fromLatin1(kCompany), FieldType::SmallInt, 0, true},
                 {QString::fromLatin1(kForm), FieldType::FixedText, 40, true},
                 {QString::fromLatin1(kKey), FieldType::FixedText, 200, true},
                 {QString::fromLatin1(kText), FieldType::Text, 0, false},
                 {QString::fromLatin1(kUser), FieldType::FixedText, 8, false},
                 {QString::fromLatin1(kStamp), FieldType::DateTime, 0, false}};
    p.rows = rows;
    return p;
}

// Member order matters: members are destroyed in reverse, so the notes control goes before the
// connection and the dataset it was given.
struct NotesOn {
    Records rec{{{QStringLiteral("S1"), QStringLiteral("Uno"), 1}}};
    std::shared_ptr<FakeServer> server = std::make_shared<FakeServer>();
    Connection connection{nullptr, QStringLiteral("DCOMCnction")};
    ZNotas notas{nullptr, QStringLiteral("ZNotas1")};
    explicit NotesOn(const QList<Row>& stored)
    {
        // The 2 set here is the company the tests expect back, both as the COD_EMPR parameter of a
        // fetch and as the first value of an inserted note.
        Application::instance().setTag(2); // notes belong to the current company
        server->packets.insert(QStringLiteral("DtsPGnNotas"), notesPacket(stored));
        connection.attach(server);
        notas.setDataSet(rec.ds.get());
        notas.setConnection(&connection);
        notas.Forma = QStringLiteral("FrmNmECoPr");
        // Campo names the field whose value identifies the record: with COD and the single row
        // above, the note's key is S1.
        notas.Campo = QStringLiteral("COD");
    }
};

} // namespace

TEST(ZNotas, readsTheNoteOfTheCurrentRecordByFormAndKey)
{
    NotesOn t({{2, QStringLiteral("FrmNmECoPr"), QStringLiteral("S1"), QStringLiteral("Revisar cuenta"),
                QStringLiteral("ana"), QVariant()}});
    EXPECT_EQ(t.notas.readNote(), QStringLiteral("Revisar cuenta"));
    const auto& fetch = t.server->fetches.last();
    EXPECT_EQ(fetch.provider, QStringLiteral("DtsPGnNotas"));
    // Each parameter has its own source: the company from the application tag, the form from
    // Forma, and the key from the COD value of the current record.
    EXPECT_EQ(fetch.params, (ParamList{{QStringLiteral("COD_EMPR"), FieldType::SmallInt, 2},
                                       {QStringLiteral("NOM_FORM"), FieldType::Text, QStringLiteral("FrmNmECoPr")},
                                       {QStringLiteral("LLA_NOTA"), FieldType::Text, QStringLiteral("S1")}}));
}

// Each block builds its own fixture, so the list of changes starts empty and index 0 is the change
// just written.
TEST(ZNotas, writesANewNoteUpdatesAnOldOneAndRemovesAnEmptiedOne)
{
    {
        NotesOn t({});
        t.notas.writeNote(QStringLiteral("Primera"));
        ASSERT_EQ(t.server->changes.size(), 1);
        const RecordChange& c = t.server->changes[0].second;
        EXPECT_EQ(c.kind, RecordChange::Kind::Insert);
        EXPECT_EQ(c.newValues.value(0), QVariant(2));
        // The form, key and user columns are fixed-width, so the comparison trims them and does
        // not depend on padding.
        EXPECT_EQ(c.newValues.value(1).toString().trimmed(), QStringLiteral("FrmNmECoPr"));
        EXPECT_EQ(c.newValues.value(2).toString().trimmed(), QStringLiteral("S1"));
        EXPECT_EQ(c.newValues.value(3).toString(), QStringLiteral("Primera"));
        // No note was stored in this block, so the user name cannot have been carried over from an
        // old row.
        EXPECT_EQ(c.newValues.value(4).toString().trimmed(), QStringLiteral("ana"));
    }
    const QList<Row> stored{{2, QStringLiteral("FrmNmECoPr"), QStringLiteral("S1"), QStringLiteral("Vieja"),
                             QStringLiteral("ana"), QVariant()}};
    {
        NotesOn t(stored);
        t.notas.writeNote(QStringLiteral("Nueva"));
        ASSERT_EQ(t.server->changes.size(), 1);
        EXPECT_EQ(t.server->changes[0].second.kind, RecordChange::Kind::Update);
        // An update carries the text it replaces as well, so the old value must be the stored one
        // and not the new one.
        EXPECT_EQ(t.server->changes[0].second.oldValues.value(3).toString(), QStringLiteral("Vieja"));
    }
    {
        NotesOn t(stored);
        // Two blanks count as an emptied note: the stored row is deleted rather than updated to a
        // blank text.
        t.notas.writeNote(QStringLiteral("  "));
        ASSERT_EQ(t.server->changes.size(), 1);
        EXPECT_EQ(t.server->changes[0].second.kind, RecordChange::Kind::Delete);
    }
}

TEST(ZNotas, withoutARecordTheClickSaysSo)
{
    MessageCapture messages;
    NotesOn t({});
    t.rec.ds->close();
    t.notas.show();
    QTest::mouseClick(&t.notas, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("No hay un registro para anotar.")});
}

TEST(ZInfoAyuda, aPressOnALabelNamesTheProgramAndTheRecordsValueInWords)
{
    MessageCapture messages;
    Records rec;
    // The ampersand marks a keyboard shortcut in the label; the message is expected to show the
    // caption without it.
    QLabel withKeys(QStringLiteral("Seccional")), withoutKeys(QStringLiteral("&Entidad")),
        withoutPath(QStringLiteral("Cuenta"));
    ZInfoAyuda info(nullptr, QStringLiteral("ZInfoAyuda"));
    info.setDataSet(rec.ds.get());
    // Labels and paths pair by position. Two paths for three labels leave the last label without a
    // program, so pressing it shows nothing. The two paths also differ in separator and extension,
    // and the message must reduce both to the bare program name.
    info.AsignarEventosMouseDown(
        {&withKeys, &withoutKeys, &withoutPath},
        {QStringLiteral("C:\\Zorvik\\ZGnInfSc.dll"), QStringLiteral("/opt/zorvik/Programas de Nómina/ZNmEntid")});
    // The value shown is read from the fields NUM and COD of the current record, in that order,
    // which after next() gives "2 CRR".
    info.CrearLlavesInformacion(QStringLiteral("COD_EMPR;COD_SECC"), QStringLiteral("NUM;COD"), &withKeys);
    info.AsignarContenido(&withKeys, QStringLiteral("Las seccionales"));
    rec.ds->next();
    const QString tail =
        QStringLiteral(" de la suite, que no se abre desde esta pantalla; ábralo desde el menú de la suite");
    struct Case {
        QLabel* label;
        bool open;
        QString shown; // empty: no box
    };
    // The closed case must stay last, since the loop closes the dataset and does not open it
    // again.
    const Case cases[] = {
        {&withKeys, true,
         QStringLiteral("Las seccionales se mantienen en el programa «ZGnInfSc»") + tail +
             QStringLiteral(" y busque allí Seccional 2 CRR.")},
        {&withoutKeys, true,
         QStringLiteral("Los datos de «Entidad» se mantienen en el programa «ZNmEntid»") + tail + u'.'},
        {&withoutPath, true, {}},
        // Without a record there is no value to look up.
        {&withKeys, false, QStringLiteral("Las seccionales se mantienen en el programa «ZGnInfSc»") + tail + u'.'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label->text().toStdString() + (c.open ? " open" : " closed"));
        // Drops the previous case's message, so that the count of one below belongs to this press.
        messages.clear();
        if (!c.open)
            rec.ds->close();
        c.label->show();
        QTest::mouseClick(c.label, Qt::LeftButton);
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty());
            continue;
        }
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages()[0].kind, MessageKind::Information);
        EXPECT_EQ(messages.texts()[0].toStdString(), c.shown.toStdString());
    }
    // The message shortens the path to the program's name, but pathFor still returns it whole, as
    // assigned.
    EXPECT_EQ(info.pathFor(&withoutKeys), QStringLiteral("/opt/zorvik/Programas de Nómina/ZNmEntid"));
}

TEST(ZDatasetLog, recordsStateChangesPostsAndCancels)
{
    Records rec;
    ZDatasetLog log(nullptr, QStringLiteral("ZDtstLgFrm"));
    log.setDataSource(rec.src.get());
    DataSet& ds = *rec.ds;
    ds.next();
    ds.edit();
    ds.post();
    ds.edit();
    ds.cancel();
    ds.append();
    ds.post();
    ds.append();
    ds.cancel();
    using E = ZDatasetLog::Event;
    using S = DataSetState;
    // Four operations give three entries each, twelve in all: entering Edit or Insert, then the
    // Post or Cancel, then the return to Browse. The Post and Cancel entries already carry Browse
    // as their state. Moving with next() leaves no entry.
    const QList<std::pair<E, S>> expected{
        {E::State, S::Edit},    {E::Post, S::Browse},  {E::State, S::Browse},  {E::State, S::Edit},
        {E::Cancel, S::Browse}, {E::State, S::Browse}, {E::State, S::Insert},  {E::Post, S::Browse},
        {E::State, S::Browse},  {E::State, S::Insert}, {E::Cancel, S::Browse}, {E::State, S::Browse},
    };
    QList<std::pair<E, S>> got;
    for (const auto& e : log.entries())
        got.append({e.event, S(e.state)});
    EXPECT_EQ(got, expected);
    // Entry 1 is the first Post; its record number is 2 because next() moved there before the
    // edit.
    EXPECT_EQ(log.entries()[1].recNo, 2);
    EXPECT_TRUE(log.text().contains(QStringLiteral("grabación")));
}

// Records read while a new one is typed are not the new one: an insert
// cancelled meanwhile is logged as cancelled.
TEST(ZDatasetLog, anInsertCancelledWhileRecordsArriveIsACancel)
{
    FakeClient c(QStringLiteral("QryRegistros"), QStringLiteral("DtsPRegistros"), numberedRecords(1000));
    // Slices of 10 out of 1000 rows keep the read going after open, so the append below begins
    // while rows are still to come.
    c.server->stream.sliceRows = 10;
    DataSource src(nullptr, QStringLiteral("DtsRegistros"));
    src.setDataSet(&c.ds);
    ZDatasetLog log(nullptr, QStringLiteral("ZDtstLgFrm"));
    log.setDataSource(&src);
    c.ds.open();
    c.ds.append();
    while (c.ds.isReading())
        QApplication::processEvents();
    c.ds.cancel();
    ASSERT_GE(log.entries().size(), 2);
    // The return to Browse is logged last, so the cancel is the entry before it; the size check
    // above keeps this index in range.
    EXPECT_EQ(log.entries()[log.entries().size() - 2].event, ZDatasetLog::Event::Cancel);
}

// The constructor argument is the answer given to a question. The inner capture says no and keeps
// its text to itself; once its block ends, the next question must reach the outer one, which says
// yes.
TEST(MessageCapture, restoresTheHandlerItReplaced)
{
    MessageCapture outer(true);
    {
        MessageCapture inner(false);
        EXPECT_FALSE(Application::instance().showMessage(MessageKind::Confirmation, QStringLiteral("¿Seguro?")));
        EXPECT_EQ(inner.texts(), QStringList{QStringLiteral("¿Seguro?")});
    }
    EXPECT_TRUE(Application::instance().showMessage(MessageKind::Confirmation, QStringLiteral("¿Otra vez?")));
    EXPECT_EQ(outer.texts(), QStringList{QStringLiteral("¿Otra vez?")});
}

TEST(MessageBoxes, aConfirmationAsksSiOrNo)
{
    // The real boxes replace a handler shared by the whole application, so the one found here is
    // put back before the checks.
    const auto previous = Application::instance().messageHandler();
    installMessageBoxes();
    QStringList seen;
    // Answers the box once it is up; the last tries close anything left so
    // that a failure cannot leave the test waiting.
    QTimer answer;
    int tries = 0;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                for (QAbstractButton* b : box->buttons())
                    seen << b->text();
                // The count rises once per button that is not "Sí", not once per tick. A box with
                // two other buttons passes 50 on the 26th tick, about half a second at 20 ms, and
                // is then closed by whatever button comes up.
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == QStringLiteral("Sí") || ++tries > 50)
                        b->click();
                // One box is handled per tick; the click may have closed it, so the walk over the
                // widgets taken earlier stops here.
                return;
            }
    });
    // The timer has to run before the question is asked, as the call below blocks and its slot
    // fires only from the box's own event loop.
    answer.start(20);
    const bool yes =
        Application::instance().showMessage(MessageKind::Confirmation, QStringLiteral("¿Eliminar el registro?"));
    answer.stop();
    Application::instance().setMessageHandler(previous);
    EXPECT_TRUE(yes);
    EXPECT_TRUE(seen.contains(QStringLiteral("Sí")));
    EXPECT_TRUE(seen.contains(QStringLiteral("No")));
}

// A refusal's technical detail is behind the box's own button, in Spanish,
// never in its text.
TEST(MessageBoxes, anErrorsDetailIsBehindMostrarDetalles)
{
    const auto previous = Application::instance().messageHandler();
    installMessageBoxes();
    QString text, detail;
    QStringList buttons;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                // Text, detail and captions are copied while the box is up, because the checks run
                // after it has been closed.
                text = box->text();
                detail = box->detailedText();
                for (QAbstractButton* b : box->buttons())
                    buttons << b->text();
                box->reject();
                return;
            }
    });
    answer.start(20);
    // Passing an exception pointer reports the error without a throw in the test. The call returns
    // once the timer's slot has rejected the box.
    Application::reportException(std::make_exception_ptr(
        UserError(QStringLiteral("No se pudo guardar el registro; intente de nuevo."),
                  QStringLiteral("server closed the connection unexpectedly\nSentencia: UPDATE NM_ECOPR SET ..."))));
    answer.stop();
    Application::instance().setMessageHandler(previous);
    EXPECT_EQ(text, QStringLiteral("No se pudo guardar el registro; intente de nuevo."));
    EXPECT_TRUE(detail.contains(QStringLiteral("Sentencia: UPDATE NM_ECOPR"))) << detail.toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Mostrar detalles...")))
        << buttons.join(QLatin1Char('|')).toStdString();
}
