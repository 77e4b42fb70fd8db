#include "appserver/postgresql/PgExchange.h"

#include "appserver/Refusals.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace appsrv {

namespace {

using Clock = std::chrono::steady_clock;

// How long an answer to a cancel request is awaited before the connection
// is given up.
constexpr std::chrono::milliseconds kCancelGrace{2000};

// libpq's cancel request waits for the server without a limit of its own:
// it is sent from a thread of its own, which owns what it needs, so that a
// server out of reach holds nobody.
void requestCancel(PGconn* conn)
{
    PGcancel* cancel = PQgetCancel(conn);
    if (!cancel)
        return;
    std::thread([cancel] {
        char error[256];
        PQcancel(cancel, error, int(sizeof error));
        PQfreeCancel(cancel);
    }).detach();
}

// Nothing more comes on `conn`: its socket is shut, so every later use fails
// at once and libpq marks the connection lost.
void drop(PGconn* conn)
{
    if (const int socket = PQsocket(conn); socket >= 0)
        ::shutdown(socket, SHUT_RDWR);
    PQconsumeInput(conn);
}

// Waits until the socket is readable or `until`; false at the limit.
bool awaitReadable(int socket, Clock::time_point until)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{socket, POLLIN, 0};
        const int n = ::poll(&p, 1, int(std::min<long long>(left.count(), 1000)));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return true; // let libpq find out what is wrong
    }
}

// Reads until libpq has the whole answer; false when the server went silent
// for `limit` (`first` for its first words) and did not answer a cancel
// either. `cancelled` tells whether a cancel was sent.
bool awaitAnswer(PGconn* conn, std::chrono::milliseconds first, bool& cancelled,
                 std::chrono::milliseconds limit = pgProgressTimeout())
{
    Clock::time_point until = Clock::now() + std::min(first, limit);
    while (PQisBusy(conn)) {
        const int socket = PQsocket(conn);
        if (socket < 0)
            return true; // lost: libpq gives the error as the result
        if (!awaitReadable(socket, until)) {
            if (cancelled)
                return false;
            requestCancel(conn);
            cancelled = true;
            until = Clock::now() + std::min(limit, kCancelGrace);
            continue;
        }
        if (!PQconsumeInput(conn))
            return true;
        if (!cancelled)
            until = Clock::now() + limit; // progress: the limit starts again
    }
    return true;
}

// The connection is dropped, and the action refused: the server went
// silent and did not answer a cancel either.
[[noreturn]] void refuseSilence(PGconn* conn)
{
    const QString detail = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    drop(conn);
    throw zorvik::UserError(QStringLiteral("El servidor de base de datos no respondió en %1 segundos; se reconectará "
                                           "en la próxima acción. Intente de nuevo.")
                                .arg(pgProgressTimeout().count() / 1000),
                            QStringLiteral("Sin respuesta del servidor en el plazo de ZORVIK_PG_PROGRESS_TIMEOUT. ") +
                                detail);
}

PgResult collect(PGconn* conn, int sent, std::chrono::milliseconds first = pgProgressTimeout(),
                 bool* cancelled = nullptr)
{
    if (!sent)
        return nullptr;
    PgResult kept;
    bool cancel = false;
    for (;;) {
        const bool answered = awaitAnswer(conn, first, cancel);
        if (cancelled)
            *cancelled = cancel;
        if (!answered)
            refuseSilence(conn);
        PgResult r{PQgetResult(conn)};
        if (!r)
            return kept;
        if (!kept || PQresultStatus(kept.get()) != PGRES_FATAL_ERROR)
            kept = std::move(r);
    }
}

// Qt's driver may leave the rest of its last statement unread on the same
// connection; it is read and let go before anything of ours is sent.
PGconn* ready(PGconn* conn)
{
    collect(conn, 1);
    return conn;
}

} // namespace

void PgResultDeleter::operator()(PGresult* r) const
{
    PQclear(r);
}

std::chrono::milliseconds pgProgressTimeout()
{
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("ZORVIK_PG_PROGRESS_TIMEOUT", &ok);
    return std::chrono::seconds(ok && s >= 1 && s <= 3600 ? s : 15);
}

QString pgNetworkOptions()
{
    // A peer that is gone is noticed in about 11 s of silence; data the
    // network no longer acknowledges ends the connection at the limit.
    return QStringLiteral("keepalives=1;keepalives_idle=5;keepalives_interval=2;keepalives_count=3;"
                          "tcp_user_timeout=%1")
        .arg(pgProgressTimeout().count());
}

PgResult pgExec(PGconn* conn, const char* statement)
{
    return collect(conn, PQsendQuery(ready(conn), statement));
}

PgResult pgExecWithin(PGconn* conn, const char* statement, std::chrono::milliseconds limit, bool& cancelled)
{
    cancelled = false;
    return collect(conn, PQsendQuery(ready(conn), statement), limit, &cancelled);
}

PgResult pgPrepare(PGconn* conn, const char* name, const char* statement)
{
    return collect(conn, PQsendPrepare(ready(conn), name, statement, 0, nullptr));
}

PgResult pgDescribePrepared(PGconn* conn, const char* name)
{
    return collect(conn, PQsendDescribePrepared(ready(conn), name));
}

PgResult pgExecPrepared(PGconn* conn, const char* name, int count, const char* const* values)
{
    return collect(conn, PQsendQueryPrepared(ready(conn), name, count, values, nullptr, nullptr, 0));
}

PgRows::~PgRows()
{
    stop();
}

bool PgRows::send(const char* name, int count, const char* const* values)
{
    error_.reset();
    running_ = PQsendQueryPrepared(ready(conn_), name, count, values, nullptr, nullptr, 0) == 1;
    if (running_)
        PQsetSingleRowMode(conn_);
    return running_;
}

PgResult PgRows::next()
{
    while (running_) {
        bool cancelled = false;
        if (!awaitAnswer(conn_, limit_, cancelled, limit_)) {
            running_ = false;
            refuseSilence(conn_);
        }
        PgResult r{PQgetResult(conn_)};
        if (!r) {
            running_ = false;
            break;
        }
        switch (PQresultStatus(r.get())) {
        case PGRES_SINGLE_TUPLE:
            return r;
        case PGRES_TUPLES_OK: // the end of the rows, itself without any
            break;
        default:
            if (!error_)
                error_ = std::move(r);
            break;
        }
    }
    return std::move(error_);
}

bool PgRows::stop() noexcept
{
    if (!running_)
        return true;
    running_ = false;
    error_.reset();
    requestCancel(conn_);
    for (;;) {
        bool cancelled = false;
        if (!awaitAnswer(conn_, kCancelGrace, cancelled, kCancelGrace)) {
            drop(conn_);
            return false;
        }
        const PgResult r{PQgetResult(conn_)};
        if (!r)
            return true;
    }
}

void pgFinishPending(PGconn* conn) noexcept
{
    try {
        if (!pgLost(conn) && PQtransactionStatus(conn) == PQTRANS_ACTIVE)
            ready(conn);
    } catch (...) {
        // Dropped at the limit: the connection is lost and opened again.
    }
}

bool pgLost(PGconn* conn)
{
    return !conn || PQstatus(conn) == CONNECTION_BAD;
}

bool pgGoneWhileIdle(PGconn* conn)
{
    // The server's last words and the end of the stream may come apart: a
    // few reads take both.
    for (int i = 0; i < 4 && !pgLost(conn); ++i) {
        const int socket = PQsocket(conn);
        if (socket < 0)
            return true;
        pollfd p{socket, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            break;
        if (!PQconsumeInput(conn))
            break;
        PQisBusy(conn); // parses what came, so that it is not taken for the next answer
    }
    return pgLost(conn);
}

QString pgErrorDetail(const PGresult* result, PGconn* conn, const QString& statement)
{
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    QString detail = QString::fromUtf8(primary ? primary : PQerrorMessage(conn)).trimmed();
    if (state)
        detail += QStringLiteral("\nCódigo: ") + QString::fromLatin1(state);
    if (!statement.trimmed().isEmpty())
        detail += QStringLiteral("\nSentencia: ") + statement.trimmed();
    return detail;
}

zorvik::UserError pgLostConnection(const QString& detail)
{
    return zorvik::UserError(lostConnectionRefusal(), detail);
}

} // namespace appsrv
