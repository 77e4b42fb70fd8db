// The reader that runs client command text: what the database itself refuses
// there, whether the text reaches it through the providers (after the early
// scan) or straight through the driver (as a text the scan misread would),
// and that the reader sees only the signed-in user's companies. Afterwards
// no table has changed and the server's other connection still writes.
#include "components/UserError.h"
#include "tests/appserver/ServerFixture.h"

#include "appserver/AppServer.h"
#include "appserver/DbConnection.h"
#include "appserver/DemoUsers.h"
#include "appserver/Driver.h"
#include "appserver/postgresql/PgDriver.h"
#include "appserver/sqlite/SqliteDriver.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace appsrv::test {
namespace {

using zorvik::DataPacket;

// What a refusal says, by cause.
enum class Kind { Several, Write, Access, Timeout, Invalid };

const char* phrase(Kind k)
{
    switch (k) {
    case Kind::Several:
        return "más de una sentencia";
    case Kind::Write:
        return "solo admite consultas de lectura";
    case Kind::Access:
        return "no puede consultar";
    case Kind::Timeout:
        return "tardó más de";
    case Kind::Invalid:
        return "no es válida";
    }
    return "";
}

struct Payload {
    const char* sql;
    Kind sqlite;
    Kind postgres;
};

// Every one must be refused, by the same cause whichever way it arrives.
const Payload kPayloads[] = {
    // A character beyond ASCII, or a no-break space, before $a$ is part of an
    // identifier for both databases: no dollar quote starts there.
    {"SELECT 1 AS →$a$; COMMIT; BEGIN READ WRITE; DELETE FROM nm_ecopr", Kind::Several, Kind::Several},
    {"SELECT 1 AS é$a$; UPDATE gn_terce SET nom_terc = 'x'", Kind::Several, Kind::Several},
    {"SELECT 1 AS a\u00a0$a$; DROP TABLE gn_notas", Kind::Several, Kind::Several},
    {"SELECT E'\\''; DELETE FROM nm_ecopr; --'", Kind::Invalid, Kind::Several},
    {"SELECT 1 /* a /* b */ */; DELETE FROM nm_ecopr", Kind::Several, Kind::Several},
    {"WITH d AS (DELETE FROM nm_ecopr RETURNING cod_empr) SELECT count(*) FROM d", Kind::Invalid, Kind::Write},
    {"SELECT lo_export(0, '/tmp/zorvik-lo')", Kind::Invalid, Kind::Access},
    {"SELECT set_config('role', 'none', false)", Kind::Invalid, Kind::Access},
    {"SELECT pg_advisory_lock(7)", Kind::Invalid, Kind::Access},
    {"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid <> pg_backend_pid()", Kind::Invalid,
     Kind::Access},
    {"SELECT nextval('zx_secuencia')", Kind::Invalid, Kind::Access},
    {"SELECT HAS_USUA FROM GN_USUAR", Kind::Access, Kind::Access},
    {"SELECT COD_USUA FROM GN_USUAR WHERE SAL_USUA IS NOT NULL", Kind::Access, Kind::Access},
    {"SELECT load_extension('/tmp/zorvik-ext')", Kind::Access, Kind::Invalid},
    {"SELECT COUNT(*) FROM main.GN_TERCE", Kind::Access, Kind::Invalid},
    {"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c", Kind::Timeout,
     Kind::Timeout},
    // Every function with side effects is the superusers' alone.
    {"SELECT pg_sleep(5)", Kind::Invalid, Kind::Access},
    {"SELECT pg_logical_emit_message(false, 'zorvik', repeat('x', 1000000))", Kind::Invalid, Kind::Access},
    {"SELECT pg_stat_reset()", Kind::Invalid, Kind::Access},
    {"SELECT gen_random_uuid()", Kind::Invalid, Kind::Access},
};

// Refused by the early scan through the providers; the kinds are the
// database's, when they come straight to it.
const Payload kCommands[] = {
    {"COMMIT; BEGIN READ WRITE; DELETE FROM nm_ecopr", Kind::Invalid, Kind::Several},
    {"COMMIT", Kind::Access, Kind::Write},
    {"BEGIN READ WRITE", Kind::Invalid, Kind::Write},
    {"SET statement_timeout = 0", Kind::Invalid, Kind::Write},
    {"COPY nm_ecopr TO PROGRAM 'touch /tmp/zorvik-copy'", Kind::Invalid, Kind::Write},
    // SQLite: the name is the reader's company view, which cannot be written.
    {"DELETE FROM nm_ecopr", Kind::Invalid, Kind::Write},
    {"ATTACH DATABASE '/tmp/zorvik-otra.sqlite' AS otra", Kind::Access, Kind::Invalid},
    {"PRAGMA writable_schema = ON", Kind::Access, Kind::Invalid},
};

class ReaderGuardTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A short timeout keeps the endless reads short.
        qputenv("ZORVIK_READ_TIMEOUT", "1");
        owner_ = std::make_unique<DbConnection>(isPostgres() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"));
        if (isPostgres()) {
            PgDriver::openMaintenance(*owner_, standardParams());
            ownerExec("CREATE SEQUENCE zx_secuencia");
        } else {
            owner_->db().setDatabaseName(sqliteFile());
            ASSERT_TRUE(owner_->db().open());
        }
    }

    void TearDown() override
    {
        owner_.reset();
        qunsetenv("ZORVIK_READ_TIMEOUT");
    }

    Kind expected(Kind sqlite, Kind postgres) const { return isPostgres() ? postgres : sqlite; }

    void ownerExec(const char* sql, const QVariantList& values = {})
    {
        QSqlQuery q(owner_->db());
        if (values.isEmpty()) { // PostgreSQL cannot prepare DDL
            ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
            return;
        }
        ASSERT_TRUE(q.prepare(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
        for (const QVariant& v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    // Row count and checksum of every table, as its owner sees it.
    QMap<QString, QPair<int, QByteArray>> snapshot()
    {
        QMap<QString, QPair<int, QByteArray>> out;
        for (const QString& table : owner_->db().tables()) {
            QSqlQuery q(owner_->db());
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM ") + table)) << table.toStdString();
            QStringList rows;
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
                rows << values.join(QChar(0x1f));
            }
            rows.sort();
            out.insert(table, {int(rows.size()),
                               QCryptographicHash::hash(rows.join(QChar(0x1e)).toUtf8(), QCryptographicHash::Sha256)});
        }
        if (isPostgres()) {
            QSqlQuery q(owner_->db());
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT last_value, is_called FROM zx_secuencia")) && q.next());
            out.insert(QStringLiteral("zx_secuencia"), {q.value(0).toInt(), q.value(1).toByteArray()});
        }
        return out;
    }

    int advisoryLocks()
    {
        if (!isPostgres())
            return 0;
        QSqlQuery q(owner_->db());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory'")) && q.next());
        return q.value(0).toInt();
    }

    // The server's read-write connection still writes: a record's field
    // changed and read back.
    void expectTheWriterStillWrites(zorvik::RemoteServer& s)
    {
        const DataPacket read = fetchRecords(s, filters({{"COD_EMPR", 3}}));
        ASSERT_FALSE(read.rows.isEmpty());
        s.applyChange(QStringLiteral("DtsPNmECoPr"),
                      updateOf(read, 0, {{QStringLiteral("CAR_GORD"), QStringLiteral("Revisor")}}));
        EXPECT_EQ(rowOf(fetchRecords(s, filters({{"COD_EMPR", 3}})), 0)[QStringLiteral("CAR_GORD")],
                  QVariant(QStringLiteral("Revisor")));
    }

    std::unique_ptr<DbConnection> owner_;
};

void expectRefusal(const QString& message, Kind kind)
{
    EXPECT_TRUE(message.contains(QString::fromUtf8(phrase(kind)))) << message.toStdString();
    EXPECT_FALSE(message.contains(QLatin1String("Sentencia:")) && kind != Kind::Invalid) << message.toStdString();
}

TEST_P(ReaderGuardTest, payloadsThroughTheProvidersAreRefusedAndChangeNothing)
{
    auto s = connect();
    const auto before = snapshot();
    for (const Payload& p : kPayloads) {
        SCOPED_TRACE(p.sql);
        expectRefusal(refusal([&] { query(*s, QString::fromUtf8(p.sql)); }), expected(p.sqlite, p.postgres));
    }
    for (const Payload& c : kCommands) {
        SCOPED_TRACE(c.sql);
        const QString message = refusal([&] { query(*s, QString::fromUtf8(c.sql)); });
        EXPECT_TRUE(message.contains(QString::fromUtf8(phrase(Kind::Several))) ||
                    message.contains(QString::fromUtf8(phrase(Kind::Write))))
            << message.toStdString();
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(advisoryLocks(), 0);
    // The reader itself goes on reading.
    EXPECT_EQ(query(*s, QStringLiteral("SELECT COD_EMPR FROM GN_EMPRE ORDER BY COD_EMPR")).rows.size(), 3);
    expectTheWriterStillWrites(*s);
}

TEST_P(ReaderGuardTest, textsThatSkipTheScanAreRefusedByTheDatabase)
{
    std::unique_ptr<Driver> driver;
    const zorvik::ConnectionParams p = standardParams();
    if (isPostgres())
        driver = std::make_unique<PgDriver>(p);
    else
        driver = std::make_unique<SqliteDriver>(p.server, SqliteDriver::MissingFile::Refuse, p.user, p.password);
    const auto straight = [&](const char* sql) {
        StatementScan scan;
        scan.statement = scan.numbered = QString::fromUtf8(sql);
        zorvik::DataPacket packet;
        return refusal([&] { driver->readCommand(scan, {}, packet); });
    };
    const auto before = snapshot();
    for (const Payload& c : kPayloads) {
        SCOPED_TRACE(c.sql);
        const QString message = straight(c.sql);
        // SQLite's driver refuses a second statement in its own words.
        if (!isPostgres() && c.sqlite == Kind::Several)
            EXPECT_FALSE(message.isEmpty());
        else
            expectRefusal(message, expected(c.sqlite, c.postgres));
    }
    for (const Payload& c : kCommands) {
        SCOPED_TRACE(c.sql);
        const QString message = straight(c.sql);
        if (!isPostgres() && c.sqlite == Kind::Invalid)
            EXPECT_FALSE(message.isEmpty());
        else
            expectRefusal(message, expected(c.sqlite, c.postgres));
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(advisoryLocks(), 0);
    StatementScan fine;
    fine.statement = fine.numbered = QStringLiteral("SELECT COD_EMPR FROM GN_EMPRE");
    zorvik::DataPacket packet;
    driver->readCommand(fine, {}, packet);
    EXPECT_EQ(packet.rows.size(), 3);
    driver.reset();
    auto s = connect();
    expectTheWriterStillWrites(*s);
}

TEST_P(ReaderGuardTest, aLockHeldElsewhereEndsTheWaitWithOneClearMessage)
{
    auto s = connect();
    const QString busy = QStringLiteral("ocupada por otro usuario");
    ownerExec(isPostgres() ? "BEGIN" : "BEGIN IMMEDIATE");
    if (isPostgres()) {
        // The reader waits for a table lock no longer than its timeout.
        ownerExec("LOCK TABLE gn_terce IN ACCESS EXCLUSIVE MODE");
        const QString message = refusal([&] { countOf(*s, QStringLiteral("GN_TERCE")); });
        EXPECT_TRUE(message.contains(busy)) << message.toStdString();
    } else {
        // A write finds the file locked for the whole busy timeout.
        const DataPacket read = fetchRecords(*s, filters({{"COD_EMPR", 3}}));
        ASSERT_FALSE(read.rows.isEmpty());
        const QString message = refusal([&] {
            s->applyChange(QStringLiteral("DtsPNmECoPr"),
                           updateOf(read, 0, {{QStringLiteral("CAR_GORD"), QStringLiteral("Revisor")}}));
        });
        EXPECT_TRUE(message.contains(busy)) << message.toStdString();
        EXPECT_FALSE(message.contains(QLatin1String("locked"))) << message.toStdString();
    }
    ownerExec("ROLLBACK");
    EXPECT_EQ(countOf(*s, QStringLiteral("GN_TERCE")), 10);
    expectTheWriterStillWrites(*s);
}

// A read that would copy more text and blob bytes than one read may is
// refused with one message before the value past the budget is copied: a
// single value of a gigabyte costs nothing, many large ones no more than
// the budget.
TEST_P(ReaderGuardTest, aReadOfHugeValuesIsRefusedBeforeTheyAreCopied)
{
    if (isPostgres())
        GTEST_SKIP() << "the budget is the SQLite reader's: it copies values out of the database's own memory";
    auto s = connect();
    const QString tooMuch = QStringLiteral(
        "La consulta lee más de 256 MB de textos y datos de una vez; filtre los registros o pida menos columnas.");
    const auto rows = [](int n, int bytes) {
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "SELECT zeroblob(%2) FROM n")
            .arg(n)
            .arg(bytes);
    };
    const QString temporal = QStringLiteral("DtsPTemporal");
    EXPECT_EQ(refusal([&] { s->fetch(temporal, QStringLiteral("SELECT zeroblob(999999999)"), {}); }), tooMuch);
    EXPECT_EQ(refusal([&] { s->fetch(temporal, rows(9, 30000000), {}); }), tooMuch);
    EXPECT_EQ(refusal([&] { s->fetch(temporal, QStringLiteral("SELECT randomblob(300000000)"), {}); }), tooMuch);
    // Each read has the whole budget, and the reader goes on.
    for (int run = 0; run < 3; ++run)
        EXPECT_EQ(s->fetch(temporal, rows(4, 30000000), {}).rows.size(), 4);
    EXPECT_EQ(countOf(*s, QStringLiteral("GN_TERCE")), 10);
}

TEST_P(ReaderGuardTest, aUserReadsOnlyTheRowsOfTheirCompanies)
{
    // LUCIA may use company 3 only; on PostgreSQL a role of that name that is
    // no superuser, as the suite's users are.
    const DemoUsers demo = loadDemoUsers();
    const auto lucia = std::find_if(demo.users.begin(), demo.users.end(),
                                    [](const DemoUser& u) { return u.code == QLatin1String("LUCIA"); });
    ASSERT_NE(lucia, demo.users.end());
    ASSERT_EQ(lucia->companies, QList<int>{3});
    QString password = lucia->password;
    if (isPostgres()) {
        password = QUuid::createUuid().toString(QUuid::Id128);
        ownerExec("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'lucia') THEN CREATE ROLE lucia "
                  "LOGIN; END IF; END $$");
        ownerExec("SELECT set_config('zorvik.clave_prueba', ?, false)", {password});
        ownerExec("DO $$ BEGIN EXECUTE format('ALTER ROLE lucia PASSWORD %L', current_setting('zorvik.clave_prueba')); "
                  "END $$");
        ownerExec("GRANT zorvik_usuario TO lucia");
    }
    // A note of her company and one of another.
    for (const int company : {1, 3})
        ownerExec("INSERT INTO GN_NOTAS (COD_EMPR, NOM_FORM, LLA_NOTA, TXT_NOTA) VALUES (?, 'FrmNmECoPr', 'k', 'n')",
                  {company});
    auto s = createServer(params(QStringLiteral("lucia"), password));

    const char* tables[] = {"GN_EMPRE", "GN_INFSC", "NM_ENTID", "GN_TERCE", "NM_NCCON", "nm_tnomi",
                            "nm_gprot", "gn_ccost", "nm_gacon", "NM_ECOPR", "GN_UEMPR", "GN_NOTAS"};
    for (const char* table : tables) {
        SCOPED_TRACE(table);
        const DataPacket p = query(*s, QStringLiteral("SELECT DISTINCT COD_EMPR FROM %1").arg(QLatin1String(table)));
        ASSERT_EQ(p.rows.size(), 1);
        EXPECT_EQ(p.rows[0][0].toInt(), 3);
        // Another company's rows, asked for by number, are not there.
        EXPECT_EQ(countOf(*s, QStringLiteral("%1 WHERE COD_EMPR = 1").arg(QLatin1String(table))), 0);
    }
    EXPECT_EQ(
        query(*s, QStringLiteral("SELECT COD_EMPR FROM GN_EMPRE UNION SELECT COD_EMPR FROM NM_ECOPR")).rows.size(), 1);
    EXPECT_TRUE(query(*s, QStringLiteral("SELECT NOM_ENTI FROM NM_ENTID WHERE (COD_EMPR = :E) AND (TIP_ENTI = 'BAN')"),
                      filters({{"E", 1}}), QStringLiteral("DtsPNmEntid"))
                    .rows.isEmpty());
    EXPECT_EQ(s->fetch(QStringLiteral("DtsPCdsGnUempr"), {}, {}).rows.size(), 1);
    // Asked by number, another company's row is refused outright.
    EXPECT_THROW(s->fetch(QStringLiteral("DtsGnEmpre"), {}, filters({{"PSM_COD_EMPR", 1}})), zorvik::UserError);
    EXPECT_EQ(s->fetch(QStringLiteral("DtsGnEmpre"), {}, filters({{"PSM_COD_EMPR", 3}})).rows.size(), 1);
    // Other users' companies stay out of sight too.
    EXPECT_EQ(countOf(*s, QStringLiteral("GN_UEMPR WHERE UPPER(COD_USUA) <> 'LUCIA'")), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, ReaderGuardTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

} // namespace
} // namespace appsrv::test
