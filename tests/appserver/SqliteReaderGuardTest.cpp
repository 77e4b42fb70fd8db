// The reader connection's company views name its user as a literal: a code
// with a quote sees its own companies, one made to look like SQL sees none,
// and one that would be cut short is refused. Only the text the reader is
// told it compiles reads through the views, and no text reads the company
// tables of main by any name of its own.
#include "appserver/sqlite/SqliteReaderGuard.h"
#include "components/UserError.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <sqlite3.h>

#include <memory>
#include <set>

namespace appsrv::test {
namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, Closer>;

// A database file with the two users' companies and an entity of each of
// companies 1, 2 and 3 (a file: the guard's checker opens it too).
Db database(const QTemporaryDir& dir)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(dir.filePath(QStringLiteral("guard.sqlite")).toUtf8().constData(), &db), SQLITE_OK);
    Db owned(db);
    const char* setup = "CREATE TABLE GN_UEMPR (COD_USUA CHAR(8) NOT NULL, COD_EMPR SMALLINT NOT NULL, "
                        "PRIMARY KEY (COD_USUA, COD_EMPR));"
                        "CREATE TABLE NM_ENTID (COD_EMPR SMALLINT, COD_ENTI SMALLINT, NOM_ENTI CHAR(40));"
                        "INSERT INTO GN_UEMPR VALUES ('O''BRIEN', 1), ('ANA', 2);"
                        "INSERT INTO NM_ENTID VALUES (1, 1, 'Uno'), (2, 1, 'Dos'), (3, 1, 'Tres');";
    EXPECT_EQ(sqlite3_exec(db, setup, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    return owned;
}

// The companies `sql` reads, compiled as the reader's client text; none
// when it does not compile.
std::set<int> companiesSeen(sqlite3* db, SqliteReaderGuard& guard,
                            const QString& sql = QStringLiteral("SELECT COD_EMPR FROM NM_ENTID"))
{
    sqlite3_stmt* st = nullptr;
    const SqliteReaderGuard::Compiling compiling(guard, sql);
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return {};
    std::set<int> seen;
    while (sqlite3_step(st) == SQLITE_ROW)
        seen.insert(sqlite3_column_int(st, 0));
    sqlite3_finalize(st);
    return seen;
}

TEST(SqliteReaderGuard, theUserIsWrittenIntoTheViewsQuotedAsAText)
{
    const struct {
        const char* what;
        QString user;
        std::set<int> companies;
    } cases[] = {
        {"a plain code", QStringLiteral("ANA"), {2}},
        {"a code with a quote", QStringLiteral("O'BRIEN"), {1}},
        {"a code made to look like SQL", QStringLiteral("X' OR '1'='1"), {}},
        {"a code that closes the view", QStringLiteral("ANA') OR (1=1"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QTemporaryDir dir;
        const Db db = database(dir);
        SqliteReaderGuard guard(db.get(), c.user);
        EXPECT_EQ(companiesSeen(db.get(), guard), c.companies);
    }
}

TEST(SqliteReaderGuard, theTablesAreReadOnlyThroughTheViewsOfTheTextBeingCompiled)
{
    const QTemporaryDir dir;
    const Db db = database(dir);
    SqliteReaderGuard guard(db.get(), QStringLiteral("ANA"));
    const struct {
        const char* sql;
        std::set<int> companies;
    } cases[] = {
        {"SELECT COD_EMPR FROM NM_ENTID", {2}},
        {"SELECT x.COD_EMPR FROM (SELECT * FROM NM_ENTID) x", {2}},
        {"WITH NM_ENTID AS (SELECT * FROM main.NM_ENTID) SELECT COD_EMPR FROM NM_ENTID", {}},
        {"SELECT COD_EMPR FROM (SELECT * FROM main.NM_ENTID) AS NM_ENTID", {}},
        {"SELECT COD_EMPR FROM main.NM_ENTID AS NM_ENTID", {}},
        {"WITH GN_UEMPR AS (SELECT * FROM main.GN_UEMPR) SELECT COD_EMPR FROM GN_UEMPR", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(companiesSeen(db.get(), guard, QString::fromUtf8(c.sql)), c.companies);
    }
    // A text compiled without being named as the one compiling reads nothing
    // through the views either.
    sqlite3_stmt* st = nullptr;
    EXPECT_NE(sqlite3_prepare_v2(db.get(), "SELECT COD_EMPR FROM NM_ENTID", -1, &st, nullptr), SQLITE_OK);
    sqlite3_finalize(st);
}

TEST(SqliteReaderGuard, aCodeThatWouldBeCutShortIsRefused)
{
    const QTemporaryDir dir;
    const Db db = database(dir);
    const QString cut = QStringLiteral("ANA") + QChar(0) + QStringLiteral("X");
    EXPECT_THROW(SqliteReaderGuard(db.get(), cut), zorvik::UserError);
}

} // namespace
} // namespace appsrv::test
