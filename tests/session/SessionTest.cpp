// The session without a screen, against a server double: what the sign-in
// hands the server and forgets, which company opens first, and the order of
// a company change, a refused post of a typed record stopping it.
#include "tests/support/FakeServer.h"

#include "base/Sesion.h"
#include "base/Ugnnorma.h"
#include "components/Application.h"
#include "components/ClientDataSet.h"
#include "components/Connection.h"
#include "components/UserError.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace zorvik;
using zorvik::test::FakeServer;

namespace {

// Runs the session against a server double that the fixture's factory lambda creates at sign-in,
// with no window involved. The fixture fills the host's login globals and then records what the
// factory was asked, the questions put to the user and the steps run during a company change. A
// test signs in first, because the server pointer is null until then, and afterwards opens
// companies. The order under test is: settle a typed record, switch company and read its records,
// run the AlAbrirEmpresa hook, and last emit empresaAbierta. A refused post or a throwing hook
// stops whatever would follow it.
DataPacket companies(const QList<int>& codes)
{
    DataPacket p;
    p.columns = {{QStringLiteral("COD_EMPR"), FieldType::SmallInt, 0, true},
                 {QStringLiteral("NOM_EMPR"), FieldType::FixedText, 80, false}};
    for (int code : codes)
        p.rows.append({code, QStringLiteral("Empresa %1").arg(code)});
    return p;
}

// One record of company 1, whichever company is asked for. The tests therefore judge a change by
// the parameters of the fetch and not by the rows.
DataPacket records()
{
    DataPacket p;
    p.columns = {{QStringLiteral("COD_EMPR"), FieldType::SmallInt, 0, true},
                 {QStringLiteral("COD_CUEN"), FieldType::FixedText, 30, true}};
    p.rows = {{1, QStringLiteral("100-1")}};
    return p;
}

// Writes are watched for the company current while they run.
struct WatchingServer : FakeServer {
    QList<int> companyAtWrite;
    void applyChange(const QString& provider, const RecordChange& change) override
    {
        // Noted before the write is passed on, so a refused write leaves its entry as well.
        companyAtWrite.append(Application::instance().tag());
        FakeServer::applyChange(provider, change);
    }
};

class SessionTest : public ::testing::Test {
protected:
    WatchingServer* server = nullptr; // owned by the session's connection
    std::optional<ConnectionParams> asked;
    QString refusal; // non-empty: the sign-in is refused
    QList<int> userCompanies{1, 2, 3};
    // The lambda reads refusal and userCompanies when it runs, so a test can set them in its body
    // before iniciar. A new server is made for each sign-in that is not refused, and server then
    // points to that one.
    TSesion sesion{[this](const ConnectionParams& p) -> std::unique_ptr<RemoteServer> {
        asked = p;
        if (!refusal.isEmpty())
            throw UserError(refusal);
        auto s = std::make_unique<WatchingServer>();
        s->packets.insert(QStringLiteral("DtsPCdsGnEmpre"), companies({1, 2, 3, 4}));
        s->packets.insert(QStringLiteral("DtsPCdsGnUempr"), companies(userCompanies));
        s->packets.insert(QStringLiteral("DtsPNmECoPr"), records());
        server = s.get();
        return s;
    }};
    ClientDataSet registros{nullptr, QStringLiteral("QryNmECoPr")};
    QStringList steps;     // what ran during a company change, in order
    QList<Answer> answers; // the user's answers to the questions, in order
    QStringList questions; // the questions asked

    void SetUp() override
    {
        using namespace Ugnnorma;
        // These are globals that outlive a test, and a sign-in empties the passwords, so they are
        // filled again before each test.
        gStProtocolo = QStringLiteral("SQLite");
        gStAliasCnx = QStringLiteral("DBZorvik");
        gStParSrv = QStringLiteral("/datos/nomina.sqlite");
        gStParUsu = QStringLiteral("ana");
        gStParPas = QStringLiteral("Clave.Secreta1");
        gStParEmp = QStringLiteral("1");
        gStPassUsua = QStringLiteral("Clave.Secreta1");
        gStCodiEmpr.clear();
        Application::instance().setTag(0);
        registros.setProviderName(QStringLiteral("DtsPNmECoPr"));
        registros.setRemoteServer(sesion.DCOMCnction);
        // Writes down whether the records were already open when the hook ran; a bool turns into 1
        // or 0 in the text, as in "evento 2, registros 1".
        sesion.AlAbrirEmpresa = [this](TSesion& s) {
            steps << QStringLiteral("evento %1, registros %2").arg(s.empresa()).arg(registros.isActive());
        };
        QObject::connect(&sesion, &TSesion::empresaAbierta, &sesion,
                         [this](int e) { steps << QStringLiteral("señal %1").arg(e); });
        Application::instance().setMessageHandler([](MessageKind, const QString&) { return false; }, {},
                                                  [this](const Question& q) {
                                                      questions << q.text;
                                                      // Prepared answers are used up in order; when none
                                                      // is left, the question's own default counts as the
                                                      // user's answer.
                                                      return answers.isEmpty() ? q.byDefault : answers.takeFirst();
                                                  });
    }
    void TearDown() override
    {
        Application::instance().setTag(0);
        // The question handler holds this fixture's address, so it has to be removed before the
        // fixture is destroyed.
        Application::instance().setMessageHandler({});
    }

    // The parameters the records were last fetched with.
    ParamList lastRecordParams() const
    {
        // Searched from the newest fetch back, passing over those of other providers; if the
        // records were never fetched the list comes back empty. Needs a sign-in first, since
        // server is null until then.
        for (auto f = server->fetches.crbegin(); f != server->fetches.crend(); ++f)
            if (f->provider == QLatin1String("DtsPNmECoPr"))
                return f->params;
        return {};
    }
};

TEST_F(SessionTest, signsInWithTheHostsLoginDataAndForgetsThePassword)
{
    sesion.iniciar();
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->protocol, QStringLiteral("SQLite"));
    EXPECT_EQ(asked->alias, QStringLiteral("DBZorvik"));
    EXPECT_EQ(asked->server, QStringLiteral("/datos/nomina.sqlite"));
    EXPECT_EQ(asked->user, QStringLiteral("ana"));
    EXPECT_EQ(asked->password, QStringLiteral("Clave.Secreta1"));
    EXPECT_TRUE(sesion.DCOMCnction->isConnected());
    EXPECT_EQ(Ugnnorma::gStCodiUsua, QStringLiteral("ana")) << "as the server established it";
    EXPECT_EQ(Ugnnorma::gStTipoUsuario, QStringLiteral("U"));
    EXPECT_TRUE(Ugnnorma::gStParPas.isEmpty());
    EXPECT_TRUE(Ugnnorma::gStPassUsua.isEmpty());
}

TEST_F(SessionTest, aRefusedSignInThrowsTheServersMessageAndStillForgetsThePassword)
{
    refusal = QStringLiteral("Usuario o contraseña incorrectos.");
    try {
        sesion.iniciar();
        FAIL() << "the sign-in was refused";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), refusal);
    }
    EXPECT_FALSE(sesion.DCOMCnction->isConnected());
    EXPECT_TRUE(Ugnnorma::gStParPas.isEmpty());
    EXPECT_TRUE(Ugnnorma::gStPassUsua.isEmpty());
}

TEST_F(SessionTest, listsTheUsersCompaniesAndStartsWithTheOneTheHostAskedFor)
{
    struct Case {
        const char* requested;
        QList<int> users;
        std::optional<int> first;
    };
    // The requested text counts only if it names a company of the user: " 3 " is accepted despite
    // its blanks, while 4, an empty text and "dos" fall back to the first in the user's list. With
    // no companies there is no initial one.
    for (const Case& c : {Case{"2", {1, 2, 3}, 2}, Case{" 3 ", {1, 3}, 3}, Case{"4", {1, 2, 3}, 1}, Case{"", {2, 3}, 2},
                          Case{"dos", {1, 2}, 1}, Case{"1", {}, std::nullopt}}) {
        SCOPED_TRACE(c.requested);
        Ugnnorma::gStParEmp = QString::fromLatin1(c.requested);
        // The sign-in of the previous round emptied it.
        Ugnnorma::gStParPas = QStringLiteral("Clave.Secreta1");
        userCompanies = c.users;
        sesion.iniciar();
        QList<int> listed;
        for (const TSesion::Empresa& e : sesion.leerEmpresas()) {
            listed << e.codigo;
            EXPECT_EQ(e.nombre, QStringLiteral("Empresa %1").arg(e.codigo));
        }
        EXPECT_EQ(listed, c.users) << "only the companies the user may use";
        EXPECT_EQ(sesion.CdsGnEmpre->recordCount(), 4) << "every company, for names";
        EXPECT_EQ(sesion.empresaInicial(), c.first);
    }
}

TEST_F(SessionTest, opensTheCompanysRecordsBeforeItTellsThatTheCompanyOpened)
{
    sesion.iniciar();
    // Two changes in a row, since the second shows that the parameters are replaced: after company
    // 3 the fetch carries COD_EMPR 3 alone, without the 2.
    for (int company : {2, 3}) {
        sesion.abrirEmpresa(company, &registros);
        EXPECT_EQ(sesion.empresa(), company);
        EXPECT_EQ(Application::instance().tag(), company);
        EXPECT_EQ(Ugnnorma::gStCodiEmpr, QString::number(company));
        EXPECT_EQ(lastRecordParams(), (ParamList{{QStringLiteral("COD_EMPR"), FieldType::SmallInt, company}}))
            << "no parameter of an earlier filter carries over";
    }
    EXPECT_EQ(steps, (QStringList{QStringLiteral("evento 2, registros 1"), QStringLiteral("señal 2"),
                                  QStringLiteral("evento 3, registros 1"), QStringLiteral("señal 3")}));
    // Without records the company still becomes current and is told.
    steps.clear();
    // No record set is handed over, so registros stays as it was opened for company 3, and that is
    // why the hook still reports 1.
    sesion.abrirEmpresa(1);
    EXPECT_EQ(sesion.empresa(), 1);
    EXPECT_EQ(steps, (QStringList{QStringLiteral("evento 1, registros 1"), QStringLiteral("señal 1")}));
}

TEST_F(SessionTest, aTypedRecordIsSavedForItsCompanyDiscardedOrKeptAsTheUserAnswers)
{
    sesion.iniciar();
    sesion.abrirEmpresa(1, &registros);
    struct Case {
        const char* what;
        bool inserting;
        bool changed;
        std::optional<Answer> answer; // none: the question's default
        std::vector<int> writes;      // the company current at each write
        int company;                  // current afterwards
    };
    // Yes saves under company 1 before the switch, No drops the typed text and switches, Cancel
    // stays. The unanswered question must end like Cancel. In the last case nothing is asked and
    // the text is dropped, although the field was written: the caller's flag decides, not the
    // record.
    const Case cases[] = {
        {"insert, Sí", true, true, Answer::Yes, {1}, 2},
        {"edit, Sí", false, true, Answer::Yes, {1}, 2},
        {"edit, No", false, true, Answer::No, {}, 2},
        {"edit, Cancelar", false, true, Answer::Cancel, {}, 1},
        {"insert, unanswered", true, true, std::nullopt, {}, 1},
        {"edit without changes", false, false, std::nullopt, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server->companyAtWrite.clear();
        questions.clear();
        steps.clear();
        if (c.answer)
            answers = {*c.answer};
        if (c.inserting) {
            registros.insert();
            registros.fieldByName(QStringLiteral("COD_EMPR")).setValue(1);
        } else {
            registros.edit();
        }
        registros.fieldByName(QStringLiteral("COD_CUEN")).setValue(QStringLiteral("777"));
        const bool opened = sesion.abrirEmpresa(2, &registros, c.changed);
        EXPECT_EQ(opened, c.company == 2);
        EXPECT_EQ(questions,
                  c.changed ? QStringList{QStringLiteral("¿Guardar los cambios del registro?")} : QStringList{});
        // As vectors: two empty QList<int> compare through memcmp of null.
        EXPECT_EQ(std::vector<int>(server->companyAtWrite.cbegin(), server->companyAtWrite.cend()), c.writes);
        EXPECT_EQ(sesion.empresa(), c.company);
        if (c.company == 1) {
            EXPECT_TRUE(steps.isEmpty()) << "nothing of company 2 happened";
            EXPECT_TRUE(registros.isEditing()) << "the record stays as typed";
            EXPECT_EQ(registros.fieldByName(QStringLiteral("COD_CUEN")).displayText().trimmed(), QStringLiteral("777"));
            registros.cancel();
        }
        // Returns to company 1 with the record set browsing, so that the rounds start alike; what
        // this change records is cleared at the top of the next one.
        sesion.abrirEmpresa(1, &registros);
    }
}

TEST_F(SessionTest, aRefusedPostThrowsAndLeavesEverythingOfTheCurrentCompany)
{
    sesion.iniciar();
    sesion.abrirEmpresa(1, &registros);
    steps.clear();
    const qsizetype fetches = server->fetches.size();
    server->refuseWritesWith = QStringLiteral("El registro cambió desde que se leyó.");
    registros.edit();
    registros.fieldByName(QStringLiteral("COD_CUEN")).setValue(QStringLiteral("777"));
    answers = {Answer::Yes};
    try {
        sesion.abrirEmpresa(2, &registros);
        FAIL() << "the post was refused";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), server->refuseWritesWith);
    }
    // The post is tried before anything is switched; if it came later, a refusal could leave the
    // globals or the records on company 2 and the typed record lost.
    EXPECT_EQ(sesion.empresa(), 1);
    EXPECT_EQ(Ugnnorma::gStCodiEmpr, QStringLiteral("1"));
    EXPECT_EQ(registros.state(), DataSetState::Edit) << "the typed record stays for a retry";
    EXPECT_EQ(registros.fieldByName(QStringLiteral("COD_CUEN")).displayText().trimmed(), QStringLiteral("777"));
    EXPECT_EQ(server->fetches.size(), fetches) << "nothing of company 2 was read";
    EXPECT_TRUE(steps.isEmpty());
}

TEST_F(SessionTest, aRefusingStepAfterTheOpeningEndsTheChangeUntold)
{
    sesion.iniciar();
    // This hook replaces the fixture's, which would have added to steps, so an entry there could
    // come from the signal alone.
    sesion.AlAbrirEmpresa = [](TSesion&) { throw UserError(QStringLiteral("Sin encabezado.")); };
    EXPECT_THROW(sesion.abrirEmpresa(2, &registros), UserError);
    EXPECT_TRUE(steps.isEmpty()) << "empresaAbierta is not emitted";
}

} // namespace
