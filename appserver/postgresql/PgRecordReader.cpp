/*
 * Runs parameterised reads through libpq and writes their rows straight into a StoredRowWriter,
 * converting each value according to its column type. start() finds or prepares the statement,
 * binds the values and sends it; step() pulls rows until its quota or the end; stop() cancels what
 * is left. read() chains these for a whole result with the statement limit lifted. Preparation,
 * rows and DEALLOCATE share one connection, so an earlier read must end before the next one
 * begins.
 */
#include "appserver/postgresql/PgRecordReader.h"

#include "appserver/Refusals.h"
#include "appserver/SqlText.h"
#include "appserver/StoredRowWriter.h"
#include "appserver/postgresql/PgExchange.h"
#include "appserver/postgresql/PgSessionLimits.h"
#include "appserver/postgresql/PgTypes.h"
#include "components/UserError.h"

#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <libpq-fe.h>
#include <memory>

namespace appsrv {

using zorvik::UserError;

namespace {

using namespace pgtype;

using Result = PgResult;

[[noreturn]] void fail(const QString& what, const PGresult* r, PGconn* conn, const QString& text)
{
    if (pgLost(conn))
        throw pgLostConnection(pgErrorDetail(r, conn, text));
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    // 57014 is PostgreSQL's code for a cancelled query, so a statement that awaitAnswer had
    // cancelled after a silence ends here too.
    if (state && (qstrcmp(state, "55P03") == 0 || qstrcmp(state, "57014") == 0))
        throw UserError(busyRefusal()); // another user's lock outlasted the session's wait
    const QSqlError error(QStringLiteral("QPSQL"), QString::fromUtf8(primary ? primary : PQerrorMessage(conn)),
                          QSqlError::StatementError, QString::fromLatin1(state ? state : ""));
    throw statementFailure(what, error, text);
}

// One value of libpq's text form, as Qt's PostgreSQL driver read it.
void put(StoredRowWriter& rows, int c, Oid type, const char* value, int length)
{
    switch (type) {
    case kInt2:
    case kInt4:
    case kInt8: {
        qint64 n = 0;
        const auto [end, error] = std::from_chars(value, value + length, n);
        // The whole text must be consumed and in range; anything else leaves the switch and is
        // stored as the printed text by the last line.
        if (error == std::errc() && end == value + length)
            return rows.integer(c, n);
        break;
    }
    case kFloat4:
    case kFloat8:
    case kNumeric: {
        // Also "NaN", "Infinity" and "-Infinity".
        double d = 0;
        const auto [end, error] = std::from_chars(value, value + length, d);
        if (error == std::errc() && end == value + length)
            return rows.real(c, d);
        break;
    }
    case kBool:
        return rows.stored(c, QVariant(value[0] == 't'));
    case kTimestamp: {
        char stored[23];
        if (pgStoredTimestamp(value, length, stored))
            return rows.text(c, stored, qsizetype(sizeof stored), [&] { return QString::fromLatin1(stored, 23); });
        break; // as printed: infinity, a date before Christ, a year after 9999
    }
    default:
        return rows.text(c, value, length, [&] { return QString::fromUtf8(value, length); });
    }
    rows.stored(c, QVariant(QString::fromUtf8(value, length)));
}

} // namespace

PgRecordReader::PgRecordReader(PGconn* connection)
    : conn_(connection),
      prepared_(kMaxPrepared, [this](Prepared& p) {
          // Ours by name: Qt's own statements on this connection stay.
          try {
              pgExec(conn_, ("DEALLOCATE " + p.name).constData());
          } catch (const zorvik::UserError&) {
              // A connection lost meanwhile took the statement with it.
          }
      })
{}

const PgRecordReader::Prepared& PgRecordReader::prepared(const QString& text)
{
    return prepared_.get(text, [&] { return prepare(text); });
}

PgRecordReader::Prepared PgRecordReader::prepare(const QString& text)
{
    const StatementScan scan = scanStatement(text, true);
    // serial_ only grows, so a text prepared again after its eviction gets a fresh name instead of
    // one the server may still hold.
    Prepared p{"zorvik_registros_" + QByteArray::number(++serial_), scan.placeholders};
    const QByteArray sql = scan.numbered.toUtf8();
    const Result r = pgPrepare(conn_, p.name.constData(), sql.constData());
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
        fail(QStringLiteral("No se pudo preparar la sentencia"), r.get(), conn_, text);
    return p;
}

void PgRecordReader::start(const QString& text, const Bindings& bindings, std::chrono::milliseconds limit)
{
    // Without this, preparing a new text would first read the earlier statement's remaining rows
    // to their end, through ready().
    stop();
    const Prepared& p = prepared(text);
    QVarLengthArray<QByteArray, 16> values(p.placeholders.size());
    QVarLengthArray<const char*, 16> pointers(p.placeholders.size());
    for (qsizetype i = 0; i < p.placeholders.size(); ++i) {
        const auto b = std::find_if(bindings.begin(), bindings.end(), [&](const Binding& b) {
            return b.placeholder.compare(p.placeholders[i], Qt::CaseInsensitive) == 0;
        });
        // A placeholder with no binding gets a null QByteArray and so goes out as SQL NULL,
        // whereas an empty but non-null one is sent as an empty string.
        values[i] = b == bindings.end() ? QByteArray() : pgParamText(b->bound());
        pointers[i] = values[i].isNull() ? nullptr : values[i].constData(); // SQL NULL
    }
    text_ = text;
    rows_.emplace(conn_, limit);
    if (!rows_->send(p.name.constData(), int(pointers.size()), pointers.data()))
        fail(QStringLiteral("No se pudo ejecutar la consulta"), nullptr, conn_, text);
}

bool PgRecordReader::step(StoredRowWriter& rows, int maxRows)
{
    // With 200 rows and maxRows 100, the second call fills its quota and still returns true,
    // because the end shows only when next() returns null; a third call appends nothing and
    // returns false.
    for (int read = 0; rows_ && rows_->running() && read < maxRows; ++read) {
        const Result r = rows_->next();
        if (!r)
            break;
        if (PQresultStatus(r.get()) != PGRES_SINGLE_TUPLE)
            fail(QStringLiteral("No se pudo ejecutar la consulta"), r.get(), conn_, text_);
        const int n = std::min(PQnfields(r.get()), rows.columnCount());
        for (int c = 0; c < n; ++c) {
            if (PQgetisnull(r.get(), 0, c))
                rows.null(c);
            else
                put(rows, c, PQftype(r.get(), c), PQgetvalue(r.get(), 0, c), PQgetlength(r.get(), 0, c));
        }
        rows.endRow();
    }
    return rows_ && rows_->running();
}

bool PgRecordReader::stop() noexcept
{
    // Called before the reset because the PgRows destructor also stops the statement but would
    // discard whether the connection survived.
    const bool clean = !rows_ || rows_->stop();
    rows_.reset();
    return clean;
}

void PgRecordReader::read(const QString& text, const Bindings& bindings, StoredRowWriter& rows)
{
    // Rows keep coming for as long as a big open takes: no statement limit,
    // only the session's wait for a lock.
    const PgStatementLimitLifted unlimited(conn_);
    // Declared after `unlimited`, so destroyed before it: the read has ended, even on an
    // exception, by the time the limit is restored. Otherwise the ROLLBACK there would first have
    // to read the remaining rows, with no limit on the wait.
    struct Stop {
        PgRecordReader& reader;
        ~Stop() { reader.stop(); }
    } const stopping{*this};
    start(text, bindings, pgProgressTimeout());
    step(rows, kAllRows);
}

} // namespace appsrv
