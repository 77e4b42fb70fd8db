// Secrets on the wire and at rest: TLS to PostgreSQL as ZORVIK_PG_SSLMODE
// asks, and embedded users whose rows still hold a PBKDF2 hash of an earlier
// version.
#include "tests/appserver/ServerFixture.h"

#include "appserver/AppServer.h"
#include "appserver/DbConnection.h"
#include "appserver/postgresql/PgDriver.h"
#include "tests/support/ScopedEnv.h"

#include <QSqlError>
#include <QSqlQuery>

namespace appsrv::test {
namespace {

using zorvik::test::ScopedEnv;

class TlsTest : public ServerTest {};
class EarlierHashTest : public ServerTest {};

// What pg_stat_ssl says of the session behind `db`.
bool encrypted(QSqlDatabase& db)
{
    QSqlQuery q(db);
    // The reader works under a role that may not see its own session's
    // statistics; the driver is thrown away after the question anyway.
    q.exec(QStringLiteral("RESET ROLE"));
    if (!q.exec(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")) || !q.next()) {
        ADD_FAILURE() << q.lastError().text().toStdString();
        return false;
    }
    return q.value(0).toBool();
}

TEST_P(TlsTest, sslModeDecidesWhetherBothConnectionsAreEncrypted)
{
    const QByteArray rootCert = qgetenv("ZORVIK_PG_SSLROOTCERT");
    if (rootCert.isEmpty())
        GTEST_SKIP() << "the PostgreSQL server of this run has no certificate (ZORVIK_PG_SSLROOTCERT)";
    struct Case {
        const char* mode;
        const char* libpqMode; // PGSSLMODE, libpq's own setting; "" leaves it unset
        QByteArray root;       // PGSSLROOTCERT, likewise
        bool encrypted;
    };
    const Case cases[] = {
        {"", "", {}, true}, // libpq's default, prefer, and the server offers TLS
        {"disable", "", {}, false},
        {"require", "", {}, true},
        {"REQUIRE", "", {}, true},
        {"verify-full", "", rootCert, true}, // the certificate names 127.0.0.1
        // Unset, ours leaves the choice to libpq's variable; set, it wins.
        {"", "disable", {}, false},
        {"", "require", {}, true},
        {"require", "disable", {}, true},
        {"disable", "require", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " / PGSSLMODE=" + c.libpqMode);
        const ScopedEnv mode("ZORVIK_PG_SSLMODE", c.mode);
        const ScopedEnv libpqMode("PGSSLMODE", c.libpqMode);
        if (!*c.libpqMode)
            qunsetenv("PGSSLMODE"); // put back as it was when the scope ends
        const ScopedEnv root("PGSSLROOTCERT", c.root.isEmpty() ? QByteArray("/nonexistent/root.crt") : c.root);
        PgDriver driver(standardParams());
        EXPECT_EQ(encrypted(driver.database()), c.encrypted);
        EXPECT_EQ(encrypted(driver.readOnlyDatabase()), c.encrypted);
    }
}

TEST_P(TlsTest, verificationWithoutTheCertificateAndUnknownModesAreRefused)
{
    struct Case {
        const char* mode;
        const char* says;
    };
    const Case cases[] = {
        {"verify-full", "No se pudo conectar"}, // PGSSLROOTCERT names no file
        {"siempre", "ZORVIK_PG_SSLMODE"},
        {"require;host=otro", "ZORVIK_PG_SSLMODE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const ScopedEnv mode("ZORVIK_PG_SSLMODE", c.mode);
        const ScopedEnv root("PGSSLROOTCERT", "/nonexistent/root.crt");
        const zorvik::ConnectionParams p = standardParams();
        const QString message = refusal([&] { createServer(p); });
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
        EXPECT_FALSE(message.contains(p.password));
    }
}

// The row of a user as an earlier version wrote it: PBKDF2-HMAC-SHA256 of
// "password" with the salt "salt" at 4096 iterations (a published vector).
void writeEarlierHash(const QString& file, const QString& user)
{
    DbConnection c(QStringLiteral("QSQLITE"));
    c.db().setDatabaseName(file);
    ASSERT_TRUE(c.db().open());
    QSqlQuery q(c.db());
    q.prepare(QStringLiteral("UPDATE GN_USUAR SET SAL_USUA = :s, HAS_USUA = :h, ITE_USUA = 4096 WHERE COD_USUA = :u"));
    q.bindValue(QStringLiteral(":s"), QByteArray("salt"));
    q.bindValue(QStringLiteral(":h"),
                QByteArray::fromHex("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"));
    q.bindValue(QStringLiteral(":u"), user);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    ASSERT_EQ(q.numRowsAffected(), 1);
}

struct PasswordColumns {
    QVariant salt, hash, iterations;
};

PasswordColumns columnsOf(const QString& file, const QString& user)
{
    DbConnection c(QStringLiteral("QSQLITE"));
    c.db().setDatabaseName(file);
    if (!c.db().open())
        return {};
    QSqlQuery q(c.db());
    q.prepare(QStringLiteral("SELECT SAL_USUA, HAS_USUA, ITE_USUA FROM GN_USUAR WHERE COD_USUA = :u"));
    q.bindValue(QStringLiteral(":u"), user);
    if (!q.exec() || !q.next())
        return {};
    return {q.value(0), q.value(1), q.value(2)};
}

TEST_P(EarlierHashTest, signsInAndIsReplacedByArgon2idAtThatSignIn)
{
    const QString user = QStringLiteral("CARLOS");
    writeEarlierHash(sqliteFile(), user);

    EXPECT_EQ(refusal([&] { createServer(params(user, QStringLiteral("Password"))); }),
              QStringLiteral("Usuario o contraseña incorrectos."));
    EXPECT_EQ(columnsOf(sqliteFile(), user).iterations.toInt(), 4096) << "a refused sign-in changes nothing";

    EXPECT_EQ(createServer(params(user, QStringLiteral("password")))->session().userCode, user);
    const PasswordColumns after = columnsOf(sqliteFile(), user);
    EXPECT_TRUE(after.salt.isNull());
    EXPECT_TRUE(after.iterations.isNull());
    EXPECT_TRUE(after.hash.toByteArray().startsWith("$argon2id$")) << after.hash.toByteArray().constData();

    // The new hash serves from then on, for the same password only.
    EXPECT_EQ(createServer(params(user, QStringLiteral("password")))->session().userCode, user);
    EXPECT_EQ(refusal([&] { createServer(params(user, QStringLiteral("Password"))); }),
              QStringLiteral("Usuario o contraseña incorrectos."));
    EXPECT_EQ(columnsOf(sqliteFile(), user).hash, after.hash) << "an Argon2id hash at today's parameters stays";
}

INSTANTIATE_TEST_SUITE_P(Backends, TlsTest, ::testing::Values(Backend::PostgreSQL), backendName);
INSTANTIATE_TEST_SUITE_P(Backends, EarlierHashTest, ::testing::Values(Backend::SQLite), backendName);

} // namespace
} // namespace appsrv::test
