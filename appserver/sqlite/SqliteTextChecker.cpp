/*
 * Tells whether a text compiles, on a read-only connection of its own and without running it. The
 * constructor lays empty temp tables over the named main tables and then installs the caller's
 * authorizer, which SQLite consults during each later compilation. An unqualified name finds the
 * temp table first.
 */
#include "appserver/sqlite/SqliteTextChecker.h"

#include "components/UserError.h"

#include <sqlite3.h>

namespace appsrv {

using zorvik::UserError;

namespace {

[[noreturn]] void setupFailure(sqlite3* db)
{
    throw UserError(QStringLiteral("No se pudo preparar la conexión de lectura: %1")
                        .arg(QString::fromUtf8(db ? sqlite3_errmsg(db) : "falta memoria")));
}

QByteArray quoted(const QByteArray& identifier)
{
    // %w doubles the quotes inside the name: a"b becomes "a""b".
    const std::unique_ptr<char, decltype(&sqlite3_free)> q(sqlite3_mprintf("\"%w\"", identifier.constData()),
                                                           &sqlite3_free);
    if (!q)
        setupFailure(nullptr);
    return QByteArray(q.get());
}

// main.<table>'s columns as a column list with their declared types; empty
// when there is no such table.
QByteArray columnsOf(sqlite3* db, const char* table)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = "PRAGMA main.table_info(" + quoted(table) + ")";
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        setupFailure(db);
    QByteArray columns;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // Columns A INTEGER and B TEXT give "A" INTEGER, "B" TEXT, ready to go between the
        // parentheses of CREATE TABLE.
        if (!columns.isEmpty())
            columns += ", ";
        columns += quoted(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))) + ' ' +
                   reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    }
    sqlite3_finalize(st);
    return columns;
}

} // namespace

SqliteTextChecker::SqliteTextChecker(const QString& file, const std::vector<const char*>& tables, Authorizer authorize,
                                     void* context)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
    // Owned before the result is looked at: a failed open usually leaves a handle too, which holds
    // the error message and must be closed.
    db_.reset(db);
    if (rc != SQLITE_OK)
        setupFailure(db);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(db, 5000);
    for (const char* table : tables) {
        const QByteArray columns = columnsOf(db, table);
        if (columns.isEmpty())
            continue; // as the reader's view, a name that finds nothing
        // The temp schema is writable even on a read-only connection, so the file stays untouched.
        const QByteArray sql = "CREATE TEMP TABLE " + quoted(table) + " (" + columns + ")";
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            setupFailure(db);
    }
    sqlite3_set_authorizer(db, authorize, context);
}

SqliteTextChecker::~SqliteTextChecker() = default;

void SqliteTextChecker::Closer::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

bool SqliteTextChecker::compiles(const QString& text) const
{
    const QByteArray sql = text.toUtf8();
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v2(db_.get(), sql.constData(), int(sql.size()), &st, nullptr);
    // A failed compilation leaves st null, which finalize ignores.
    sqlite3_finalize(st);
    return rc == SQLITE_OK;
}

} // namespace appsrv
