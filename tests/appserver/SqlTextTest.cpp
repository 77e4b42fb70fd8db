// The statement scanner that decides, before anything is prepared, whether
// client text holds a second statement and which placeholders it uses.
#include "appserver/SqlText.h"

#include <gtest/gtest.h>

namespace appsrv {
namespace {

TEST(SqlTextTest, findsASecondStatementOnlyOutsideQuotesAndComments)
{
    struct Case {
        const char* sql;
        bool postgres;
        bool several;
    };
    const Case cases[] = {
        {"SELECT 1", false, false},
        {"SELECT 1;", false, false},
        {"SELECT 1 ; \n -- fin\n /* nada */ ;", false, false},
        {"SELECT 1; SELECT 2", false, true},
        {"SELECT 1;x", false, true},
        {"SELECT 'a;b'", false, false},
        {"SELECT 'it''s; fine'", false, false},
        {"SELECT \"a;b\" FROM t", false, false},
        {"SELECT 1 -- ; DELETE\n", false, false},
        {"SELECT 1 /* ; DELETE */", false, false},
        {"SELECT 1 /* a /* b */ ; DELETE FROM t", false, true}, // SQLite does not nest comments
        {"SELECT 1 /* a /* b */ ; */", true, false},            // PostgreSQL does
        {"SELECT $$;$$", true, false},
        {"SELECT $q$ ; $$ ; $q$", true, false},
        {"SELECT E'\\'; DELETE FROM t; --'", true, false},
        {"SELECT E'\\\\'; DELETE FROM t", true, true},
        {"SELECT 'a\\'; DELETE FROM t", true, true}, // standard strings: the backslash is plain
        // Beyond ASCII every character may be part of an identifier, for
        // both databases: no dollar quote opens after one.
        {"SELECT 1 AS →$a$; COMMIT; BEGIN READ WRITE; DELETE FROM t", true, true},
        {"SELECT 1 AS é$a$; DELETE FROM t", true, true},
        {"SELECT 1 AS a\u00a0$a$; DELETE FROM t", true, true},
        {"SELECT $é$ ; $é$", true, false},
        {"SELECT 1;\u00a0", true, true},                   // a no-break space is no blank there
        {"SELECT éE'\\'; DELETE FROM t; --'", true, true}, // éE is a name: a plain string follows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(scanStatement(QString::fromUtf8(c.sql), c.postgres).severalStatements, c.several);
    }
}

TEST(SqlTextTest, statementStopsBeforeItsFinalSemicolon)
{
    EXPECT_EQ(scanStatement(QStringLiteral("SELECT 1 ;  "), false).statement, QStringLiteral("SELECT 1 "));
    EXPECT_EQ(scanStatement(QStringLiteral("SELECT ';'"), false).statement, QStringLiteral("SELECT ';'"));
}

TEST(SqlTextTest, firstKeywordSkipsCommentsAndIsUpperCase)
{
    const std::pair<const char*, const char*> cases[] = {
        {"select 1", "SELECT"},
        {"  -- lista\n  /* x */ With t AS (SELECT 1) SELECT * FROM t", "WITH"},
        {"\n\tDELETE FROM t", "DELETE"},
        {"", ""},
        {"-- nada", ""},
    };
    for (const auto& [sql, keyword] : cases)
        EXPECT_EQ(scanStatement(QString::fromLatin1(sql), false).firstKeyword, QString::fromLatin1(keyword)) << sql;
    EXPECT_TRUE(isQueryKeyword(QStringLiteral("SELECT")));
    EXPECT_TRUE(isQueryKeyword(QStringLiteral("WITH")));
    EXPECT_FALSE(isQueryKeyword(QStringLiteral("UPDATE")));
    EXPECT_FALSE(isQueryKeyword(QStringLiteral("PRAGMA")));
}

TEST(SqlTextTest, placeholdersInOrderWithoutRepeatsCastsOrQuotedColons)
{
    const StatementScan s = scanStatement(
        QStringLiteral(
            "SELECT a::int, ':no' FROM t -- :nada\nWHERE e = :P_COD_EMPR AND (c = :P_COD_CONT OR e = :P_COD_EMPR)"),
        true);
    EXPECT_EQ(s.placeholders, (QStringList{QStringLiteral("P_COD_EMPR"), QStringLiteral("P_COD_CONT")}));
    // For PostgreSQL's own protocol each name becomes its number, every time it appears.
    EXPECT_EQ(s.numbered, QStringLiteral("SELECT a::int, ':no' FROM t -- :nada\nWHERE e = $1 AND (c = $2 OR e = $1)"));
}

} // namespace
} // namespace appsrv
