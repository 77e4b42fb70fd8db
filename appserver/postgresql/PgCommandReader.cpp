#include "appserver/postgresql/PgCommandReader.h"

#include "appserver/Refusals.h"
#include "appserver/postgresql/PgExchange.h"
#include "appserver/postgresql/PgSessionLimits.h"
#include "appserver/postgresql/PgTypes.h"
#include "components/UserError.h"

#include <QVarLengthArray>
#include <libpq-fe.h>

namespace appsrv {

using zorvik::UserError;

namespace {

using Result = PgResult;

// The one clear message for a statement the server refused.
[[noreturn]] void refuse(const PGresult* r, PGconn* conn, const QString& text)
{
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const QByteArray code(state ? state : "");
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const QString words = QString::fromUtf8(primary ? primary : "");
    const QString detail = pgErrorDetail(r, conn, text);
    if (pgLost(conn))
        throw pgLostConnection(detail);
    if (code == "25006")
        throw UserError(writeRefusal(), detail);
    if (code == "42501")
        throw UserError(accessRefusal(), detail);
    if (code == "57014")
        throw UserError(timeoutRefusal(), detail);
    if (code == "55P03" || code == "40P01")
        throw UserError(busyRefusal(), detail);
    if (code == "42601" && words.contains(QLatin1String("multiple commands")))
        throw UserError(severalStatementsRefusal(), detail);
    throw UserError(QStringLiteral("La consulta no es válida; revise sus campos, tablas y condiciones."), detail);
}

// Rolls back a transaction a read left open.
void rollBack(PGconn* conn) noexcept
{
    try {
        if (!pgLost(conn) && PQtransactionStatus(conn) != PQTRANS_IDLE)
            pgExec(conn, "ROLLBACK");
    } catch (...) {
        // Dropped: the server rolls the transaction back itself.
    }
}

} // namespace

QByteArray PgCommandReader::sessionSettings()
{
    // Whole milliseconds from our own setting: nothing of the client's. A
    // wait for a lock ends a little before the statement's own timeout
    // would, so that it is told as what it is, and never past the session's
    // own lock limit.
    const int ms = readTimeoutSeconds() * 1000;
    const int sessionLock = PgSessionLimits::fromEnvironment().lockMs;
    const int lock = sessionLock > 0 ? std::min(ms * 4 / 5, sessionLock) : ms * 4 / 5;
    // The reader's statements are lookups by key and a company's lists, run
    // again and again with other values, under the tables' row-level
    // security: planned anew on every run (PostgreSQL's custom plans, which
    // it keeps choosing where a value folds a join away) a record's names
    // cost twice their execution in planning. A generic plan is made once.
    return "SET default_transaction_read_only = on; SET statement_timeout = " + QByteArray::number(ms) +
           "; SET lock_timeout = " + QByteArray::number(lock) + "; SET plan_cache_mode = force_generic_plan";
}

PgCommandReader::PgCommandReader(PGconn* connection)
    : conn_(connection),
      prepared_(kMaxPrepared, [this](Prepared& p) { PQclear(PQexec(conn_, ("DEALLOCATE " + p.name).constData())); })
{
    exec(sessionSettings().constData());
}

void PgCommandReader::exec(const char* statement)
{
    const Result r = pgExec(conn_, statement);
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
        refuse(r.get(), conn_, QString::fromLatin1(statement));
}

const PgCommandReader::Prepared& PgCommandReader::prepared(const QString& text)
{
    return prepared_.get(text, [&] { return prepare(text); });
}

PgCommandReader::Prepared PgCommandReader::prepare(const QString& text)
{
    Prepared p;
    p.name = "zorvik_" + QByteArray::number(++serial_);
    const QByteArray sql = text.toUtf8();
    const Result parsed = pgPrepare(conn_, p.name.constData(), sql.constData());
    if (PQresultStatus(parsed.get()) != PGRES_COMMAND_OK)
        refuse(parsed.get(), conn_, text);
    const Result described = pgDescribePrepared(conn_, p.name.constData());
    if (PQresultStatus(described.get()) != PGRES_COMMAND_OK)
        refuse(described.get(), conn_, text);
    const int fields = PQnfields(described.get());
    if (fields == 0) {
        // Nothing to read: a command (COMMIT, SET, COPY, DELETE ...). Never run.
        exec(("DEALLOCATE " + p.name).constData());
        throw UserError(writeRefusal());
    }
    p.params = PQnparams(described.get());
    for (int i = 0; i < fields; ++i) {
        const Oid type = PQftype(described.get(), i);
        p.types.push_back(type);
        p.columns.append(pgColumn(QString::fromUtf8(PQfname(described.get(), i)), type,
                                  pgDeclaredWidth(type, PQfmod(described.get(), i))));
    }
    return p;
}

void PgCommandReader::start(const QString& text, const QVariantList& values, QList<zorvik::ColumnDef>& columns,
                            std::chrono::milliseconds limit)
{
    stop();
    QVarLengthArray<QByteArray, 8> texts;
    QVarLengthArray<const char*, 8> pointers;
    for (const QVariant& v : values)
        texts.append(pgParamText(v));
    for (const QByteArray& t : texts)
        pointers.append(t.isNull() ? nullptr : t.constData()); // SQL NULL

    // Every read is one statement in its own transaction, read only by the
    // session's default: one round trip once the text is prepared.
    const Prepared& p = prepared(text);
    if (p.params != values.size())
        throw UserError(QStringLiteral("La consulta espera %1 valores y recibió %2; revise sus condiciones.")
                            .arg(p.params)
                            .arg(values.size()),
                        QStringLiteral("Sentencia: ") + text.trimmed());
    text_ = text;
    types_ = p.types;
    columns_ = p.columns;
    rows_.emplace(conn_, limit);
    if (!rows_->send(p.name.constData(), p.params, pointers.data())) {
        rows_.reset();
        refuse(nullptr, conn_, text);
    }
    columns = p.columns;
}

bool PgCommandReader::step(zorvik::RowTable& rows, int maxRows)
{
    const int n = int(columns_.size());
    rows.reserveColumns(n);
    for (int read = 0; rows_ && rows_->running() && read < maxRows; ++read) {
        const Result r = rows_->next();
        if (!r)
            break;
        if (PQresultStatus(r.get()) != PGRES_SINGLE_TUPLE) {
            rollBack(conn_);
            refuse(r.get(), conn_, text_);
        }
        for (int c = 0; c < n; ++c)
            rows.columnToFill(c).append(PQgetisnull(r.get(), 0, c)
                                            ? QVariant()
                                            : pgPacketValue(PQgetvalue(r.get(), 0, c), PQgetlength(r.get(), 0, c),
                                                            types_[size_t(c)], columns_[c].type, dates_));
        rows.endFilledRow(n);
    }
    if (rows_ && rows_->running())
        return true;
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) {
        rollBack(conn_);
        throw UserError(
            QStringLiteral("La consulta dejó abierta una transacción en la conexión de lectura; se rechazó."));
    }
    return false;
}

bool PgCommandReader::stop() noexcept
{
    const bool clean = !rows_ || rows_->stop();
    rows_.reset();
    rollBack(conn_);
    return clean;
}

void PgCommandReader::run(const QString& text, const QVariantList& values, zorvik::PacketSink into)
{
    into.rows.clear(); // a failed run leaves no rows
    struct Stop {
        PgCommandReader& reader;
        ~Stop() { reader.stop(); }
    } const stopping{*this};
    try {
        start(text, values, into.columns, pgProgressTimeout());
        step(into.rows, kAllRows);
    } catch (const UserError&) {
        into.rows.clear(); // nothing half read
        throw;
    }
}

} // namespace appsrv
