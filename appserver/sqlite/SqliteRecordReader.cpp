/*
 * Runs SQL texts on a borrowed SQLite connection and hands their rows, value by value, to a
 * StoredRowWriter. start() binds and makes the first step, step() writes rows in slices, and
 * finish() ends the read; read() does all three at once. One read is under way at a time, held in
 * current_, with rc_ keeping the result of the latest sqlite3_step between calls.
 */
#include "appserver/sqlite/SqliteRecordReader.h"

#include "appserver/Refusals.h"
#include "appserver/StoredRowWriter.h"
#include "appserver/sqlite/SqliteBinding.h"
#include "components/UserError.h"

#include <sqlite3.h>

namespace appsrv {

using zorvik::UserError;

void SqliteRecordReader::Finalizer::operator()(sqlite3_stmt* st) const
{
    sqlite3_finalize(st);
}

SqliteRecordReader::SqliteRecordReader(sqlite3* db)
    : db_(db)
{}

SqliteRecordReader::~SqliteRecordReader()
{
    // Runs before the members are destroyed, so current_ still points to a live statement.
    finish();
}

void SqliteRecordReader::fail(const QString& what, const QString& text) const
{
    // The low byte is the primary code, whether or not the connection reports extended ones.
    if ((sqlite3_errcode(db_) & 0xff) == SQLITE_INTERRUPT) // a slice past the read timeout
        throw UserError(timeoutRefusal());
    const QSqlError error(QStringLiteral("SQLite"), QString::fromUtf8(sqlite3_errmsg(db_)), QSqlError::StatementError,
                          QString::number(sqlite3_extended_errcode(db_)));
    throw statementFailure(what, error, text);
}

sqlite3_stmt* SqliteRecordReader::statement(const QString& text)
{
    return statements_
        .get(text,
             [&] {
                 const QByteArray sql = text.toUtf8();
                 sqlite3_stmt* st = nullptr;
                 if (sqlite3_prepare_v3(db_, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st,
                                        nullptr) != SQLITE_OK ||
                     !st) {
                     // Also reached for a text holding only blanks or a comment, which compiles to
                     // SQLITE_OK and no statement; finalizing null does nothing.
                     sqlite3_finalize(st);
                     fail(QStringLiteral("No se pudo preparar la sentencia"), text);
                 }
                 return Statement(st);
             })
        .get();
}

void SqliteRecordReader::start(const QString& text, const Bindings& bindings)
{
    // The same text may still be stepping, and SQLite refuses to bind to a statement that has not
    // been reset.
    finish();
    sqlite3_stmt* st = statement(text);
    // Set before binding, so that finish() in the handler below resets this statement.
    current_ = st;
    text_ = text;
    try {
        for (const Binding& b : bindings) {
            // Index 0 means the text does not use that placeholder: the binding is skipped.
            const int at = sqlite3_bind_parameter_index(st, (QLatin1Char(':') + b.placeholder).toUtf8().constData());
            if (at > 0 && bindSqliteValue(st, at, b.bound()) != SQLITE_OK)
                fail(QStringLiteral("No se pudo ejecutar la consulta"), text);
        }
        // The first row is fetched here but not written: rc_ tells step() that it is waiting.
        rc_ = sqlite3_step(st);
        if (rc_ != SQLITE_ROW && rc_ != SQLITE_DONE)
            fail(QStringLiteral("No se pudo ejecutar la consulta"), text);
    } catch (const UserError&) {
        finish();
        throw;
    }
}

bool SqliteRecordReader::step(StoredRowWriter& rows, int maxRows)
{
    sqlite3_stmt* st = current_;
    if (!st)
        return false;
    const int n = std::min(sqlite3_column_count(st), rows.columnCount());
    // With three rows and maxRows 2, the first call writes two and returns true with the third
    // already fetched; the next writes it and returns false.
    for (int read = 0; rc_ == SQLITE_ROW && read < maxRows; ++read) {
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL:
                rows.null(c);
                break;
            case SQLITE_INTEGER:
                rows.integer(c, sqlite3_column_int64(st, c));
                break;
            case SQLITE_FLOAT:
                rows.real(c, sqlite3_column_double(st, c));
                break;
            case SQLITE_BLOB: {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, c));
                // Copied, because the next step invalidates SQLite's pointer.
                rows.stored(c, QVariant(QByteArray(bytes, sqlite3_column_bytes(st, c))));
                break;
            }
            default: {
                // sqlite3_column_text before sqlite3_column_bytes, as SQLite asks.
                const auto* text8 = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                rows.text(c, text8, sqlite3_column_bytes(st, c), [&] {
                    // SQLite's own decoding, as Qt's driver read it.
                    const void* text16 = sqlite3_column_text16(st, c);
                    // The size is in bytes and QString counts UTF-16 units: 10 bytes make 5.
                    return QString(static_cast<const QChar*>(text16), sqlite3_column_bytes16(st, c) / 2);
                });
                break;
            }
            }
        }
        rows.endRow();
        rc_ = sqlite3_step(st);
    }
    if (rc_ == SQLITE_ROW)
        return true;
    if (rc_ != SQLITE_DONE) {
        const QString text = text_;
        try {
            fail(QStringLiteral("No se pudo leer el resultado de la consulta"), text);
        } catch (const UserError&) {
            // After fail(), which reads the connection's error while it is still that of the
            // failed step.
            finish();
            throw;
        }
    }
    finish();
    return false;
}

void SqliteRecordReader::finish() noexcept
{
    // Releases the statement's read lock and its values.
    if (current_) {
        sqlite3_reset(current_);
        // A reset keeps bound values; cleared, a parameter the next run leaves unbound is NULL.
        sqlite3_clear_bindings(current_);
    }
    current_ = nullptr;
    rc_ = SQLITE_DONE;
}

void SqliteRecordReader::read(const QString& text, const Bindings& bindings, StoredRowWriter& rows)
{
    start(text, bindings);
    // Ends the read even when the row writer throws; after a normal end it finds current_ null.
    struct Finish {
        SqliteRecordReader& reader;
        ~Finish() { reader.finish(); }
    } const finishing{*this};
    step(rows, kAllRows);
}

} // namespace appsrv
