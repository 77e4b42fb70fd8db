/*
 * Gives a test three ways to its database: the zadmin program, a server signed in as a user, and
 * plain SQL on a connection of its own. SetUp must have emptied PostgreSQL first, while SQLite
 * starts with only a folder. The backend parameter decides each path, and an empty sqliteFile() is
 * what turns zadmin's options to PostgreSQL. contents() builds on otherProgram(), so two snapshots
 * can be compared as lists of text.
 */
#include "tests/admin/AdminFixture.h"

#include "appserver/AppServer.h"
#include "appserver/DbConnection.h"
#include "appserver/Resources.h"
#include "appserver/Schema.h"
#include "appserver/postgresql/PgDriver.h"
#include "components/UserError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace admintest {

std::string backendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

void PrintTo(Backend b, std::ostream* os)
{
    *os << (b == Backend::SQLite ? "SQLite" : "PostgreSQL");
}

namespace {

zorvik::ConnectionParams postgresParams(const QString& user, const QString& password)
{
    return {QStringLiteral("PostgreSQL"), qEnvironmentVariable("ZORVIK_PG_DB"), pgServer(), user, password};
}

} // namespace

// The owned objects go before the roles, because PostgreSQL refuses to drop a role that still
// holds privileges on something. IF EXISTS covers a first run, when no test user has a role yet.
void AdminTest::SetUp()
{
    if (isPostgres()) {
        // GTEST_SKIP returns from SetUp, so no statement is tried without a server.
        if (qEnvironmentVariableIsEmpty("ZORVIK_PG_HOST"))
            GTEST_SKIP() << "ZORVIK_PG_HOST is not set: no PostgreSQL server for this run";
        otherProgram(QStringLiteral("DROP OWNED BY CURRENT_USER"));
        for (const QString& code : kTestUsers)
            otherProgram(QStringLiteral("DROP ROLE IF EXISTS ") + code.toLower());
    } else {
        ASSERT_TRUE(dir_.isValid());
    }
}

ZadminResult AdminTest::admin(const QStringList& arguments, const QString& newPassword) const
{
    return zadmin(connectionOptions(sqliteFile()) + arguments, newPassword);
}

zorvik::ConnectionParams AdminTest::signIn(const QString& code, const QString& password) const
{
    if (isPostgres())
        return postgresParams(code.toLower(), password);
    return {QStringLiteral("SQLite"), {}, sqliteFile(), code, password};
}

std::unique_ptr<zorvik::RemoteServer> AdminTest::connect(const QString& code, const QString& password) const
{
    return appsrv::createServer(signIn(code, password));
}

// Opens and closes a connection per call. The checks are EXPECT because ASSERT needs a void
// function; after a failure the result is simply empty.
QStringList AdminTest::otherProgram(const QString& sql) const
{
    appsrv::DbConnection c(isPostgres() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"));
    if (isPostgres()) {
        appsrv::PgDriver::openMaintenance(
            c, postgresParams(qEnvironmentVariable("ZORVIK_PG_USER"), qEnvironmentVariable("ZORVIK_PG_PASSWORD")));
    } else {
        c.db().setDatabaseName(sqliteFile());
        EXPECT_TRUE(c.db().open());
    }
    QSqlQuery q(c.db());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    QStringList out;
    // isSelect() keeps next() away from statements without rows, such as DROP. A row holding 1 and
    // Ana gives "1|Ana"; a NULL gives an empty cell, the same as empty text.
    while (q.isSelect() && q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QStringList AdminTest::contents(const QStringList& leaveOut) const
{
    appsrv::ensureResources();
    QStringList out;
    for (const QString& table : appsrv::schemaTables()) {
        if (table.compare(QLatin1String("GN_VESQU"), Qt::CaseInsensitive) == 0 ||
            leaveOut.contains(table, Qt::CaseInsensitive))
            continue;
        QStringList rows = otherProgram(QStringLiteral("SELECT * FROM ") + table);
        // Without ORDER BY the row order is up to the backend, so sorting keeps equal tables equal
        // as text.
        rows.sort();
        out << table + QStringLiteral(": ") + rows.join(QLatin1Char('\n'));
    }
    return out;
}

QSet<int> companiesOffered(zorvik::RemoteServer& s)
{
    const zorvik::DataPacket p = s.fetch(QStringLiteral("DtsPCdsGnUempr"), {}, {});
    QSet<int> out;
    const int col = p.columnIndex(QStringLiteral("COD_EMPR"));
    for (const zorvik::Row& r : p.rows)
        out.insert(r[col].toInt());
    return out;
}

} // namespace admintest
