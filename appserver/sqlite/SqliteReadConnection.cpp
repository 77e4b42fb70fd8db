#include "appserver/sqlite/SqliteReadConnection.h"

#include "components/UserError.h"

#include <sqlite3.h>

namespace appsrv {

using zorvik::UserError;

namespace {

// Read-only, waiting for a writer's lock as the read-write connection does.
// One thread at a time uses it, so SQLite need not lock it on every call.
sqlite3* openReadOnly(const QString& openName, const QString& file)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(openName.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        const QString why = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw UserError(QStringLiteral("No se pudo abrir la base de datos %1: %2").arg(file, why));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);
    // Reads of many rows page less through a larger cache. The file is not
    // mapped: a mapped file costs every single-row read more than it saves
    // a scan whose pages the cache holds anyway.
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    return db;
}

} // namespace

void SqliteReadConnection::Closer::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

SqliteReadConnection::SqliteReadConnection(Driver& driver, Use use, const QString& openName, const QString& file,
                                           const QString& userCode)
    : db_(openReadOnly(openName, file))
{
    if (use == Use::Command) {
        guard_ = std::make_unique<SqliteReaderGuard>(db_.get(), userCode, openName);
        commands_ = std::make_unique<ReadStatementCache>(driver, *guard_, db_.get());
    } else {
        records_ = std::make_unique<SqliteRecordReader>(db_.get());
        sqlite3_progress_handler(db_.get(), 1000, &SqliteReadConnection::progress, this);
    }
}

SqliteReadConnection::~SqliteReadConnection()
{
    // The statements before the connection they were prepared on.
    records_.reset();
    commands_.reset();
    guard_.reset();
    if (db_)
        sqlite3_progress_handler(db_.get(), 0, nullptr, nullptr);
}

void SqliteReadConnection::startSlice()
{
    deadline_.setRemainingTime(std::chrono::seconds(readTimeoutSeconds()));
    slicing_ = true;
}

int SqliteReadConnection::progress(void* p)
{
    const auto* self = static_cast<const SqliteReadConnection*>(p);
    return self->slicing_ && self->deadline_.hasExpired() ? 1 : 0;
}

bool SqliteReadConnection::idle() const
{
    for (sqlite3_stmt* st = sqlite3_next_stmt(db_.get(), nullptr); st; st = sqlite3_next_stmt(db_.get(), st))
        if (sqlite3_stmt_busy(st))
            return false;
    return true;
}

} // namespace appsrv
