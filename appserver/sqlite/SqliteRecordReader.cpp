#include "appserver/sqlite/SqliteRecordReader.h"

#include "appserver/StoredRowWriter.h"
#include "appserver/sqlite/SqliteBinding.h"
#include "components/UserError.h"

#include <sqlite3.h>

namespace appsrv {

using zorvik::UserError;

namespace {

// Releases the statement's read lock and its values on every way out.
class Reset {
public:
    explicit Reset(sqlite3_stmt* st)
        : st_(st)
    {}
    ~Reset()
    {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    Reset(const Reset&) = delete;
    Reset& operator=(const Reset&) = delete;

private:
    sqlite3_stmt* st_;
};

} // namespace

void SqliteRecordReader::Finalizer::operator()(sqlite3_stmt* st) const
{
    sqlite3_finalize(st);
}

SqliteRecordReader::SqliteRecordReader(sqlite3* db)
    : db_(db)
{}

SqliteRecordReader::~SqliteRecordReader() = default;

void SqliteRecordReader::fail(const QString& what, const QString& text) const
{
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
                     sqlite3_finalize(st);
                     fail(QStringLiteral("No se pudo preparar la sentencia"), text);
                 }
                 return Statement(st);
             })
        .get();
}

void SqliteRecordReader::read(const QString& text, const Bindings& bindings, StoredRowWriter& rows)
{
    sqlite3_stmt* st = statement(text);
    const Reset reset(st);
    for (const Binding& b : bindings) {
        const int at = sqlite3_bind_parameter_index(st, (QLatin1Char(':') + b.placeholder).toUtf8().constData());
        if (at > 0 && bindSqliteValue(st, at, b.bound()) != SQLITE_OK)
            fail(QStringLiteral("No se pudo ejecutar la consulta"), text);
    }
    const int n = std::min(sqlite3_column_count(st), rows.columnCount());
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(QStringLiteral("No se pudo ejecutar la consulta"), text);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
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
                rows.stored(c, QVariant(QByteArray(bytes, sqlite3_column_bytes(st, c))));
                break;
            }
            default: {
                // sqlite3_column_text before sqlite3_column_bytes, as SQLite asks.
                const auto* text8 = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                rows.text(c, text8, sqlite3_column_bytes(st, c), [&] {
                    // SQLite's own decoding, as Qt's driver read it.
                    const void* text16 = sqlite3_column_text16(st, c);
                    return QString(static_cast<const QChar*>(text16), sqlite3_column_bytes16(st, c) / 2);
                });
                break;
            }
            }
        }
        rows.endRow();
    }
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("No se pudo leer el resultado de la consulta"), text);
}

} // namespace appsrv
