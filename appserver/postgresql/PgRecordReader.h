#pragma once
// The record providers' reads on PostgreSQL's read-write connection, through
// libpq: each text prepared once on the connection (its ":name"
// placeholders as "$n", the values sent apart from it), each run one round
// trip (with one before and one after it that lift the statement limit:
// PgStatementLimitLifted), its rows coming one at a time (PgRows) straight
// into the packet's typed columns (StoredRowWriter). The same reader steps
// a stream's read a slice at a time on a connection of its own.
#include "appserver/Driver.h"
#include "appserver/TextCache.h"
#include "appserver/postgresql/PgExchange.h"

#include <QStringList>
#include <chrono>
#include <optional>

typedef struct pg_conn PGconn; // libpq's, as libpq-fe.h declares it

namespace appsrv {

class StoredRowWriter;

class PgRecordReader {
public:
    // `connection` stays the caller's and must outlive the reader.
    explicit PgRecordReader(PGconn* connection);

    // Throws UserError, in the words of the failed step.
    void read(const QString& text, const Bindings& bindings, StoredRowWriter& rows);

    // The same read a slice at a time, one read at a time: start sends it,
    // each row awaited for `limit` at most; each step appends about
    // `maxRows` rows (false once the last is in); stop ends the read
    // wherever it is, false when the connection had to be dropped for it.
    void start(const QString& text, const Bindings& bindings, std::chrono::milliseconds limit);
    bool step(StoredRowWriter& rows, int maxRows);
    bool stop() noexcept;

private:
    struct Prepared {
        QByteArray name;
        QStringList placeholders; // in "$n" order
    };
    // Valid until the next call.
    const Prepared& prepared(const QString& text);
    Prepared prepare(const QString& text);

    static constexpr size_t kMaxPrepared = 64; // each combination of filters is one
    PGconn* const conn_;
    // A statement forgotten is freed on the server too, by its name: Qt's
    // own statements on this connection stay.
    TextCache<Prepared> prepared_;
    unsigned serial_ = 0;
    // The read under way.
    std::optional<PgRows> rows_;
    QString text_;
};

} // namespace appsrv
