#pragma once
// Client command text on PostgreSQL's reader connection, through libpq's
// extended protocol: each text is one Parse message, so the server itself
// refuses a second statement; a statement whose description has no result
// columns (COMMIT, SET, COPY, a plain DELETE) is refused before it runs, so
// no text can change the session: its transactions are READ ONLY by default
// and its statement and lock timeouts, set once when the reader starts, stay.
// Each run is one statement in its own transaction (one round trip), and is
// refused should a transaction stay open after it.
// The connection's role (zorvik_lector) may only read, and only the rows of
// the signed-in user's companies. Statements stay prepared on the connection,
// by text, for the next run, with the plan made for them once.
#include "appserver/DateTimeReader.h"
#include "appserver/Driver.h"
#include "appserver/TextCache.h"
#include "components/DataPacket.h"

#include <memory>
#include <vector>

typedef struct pg_conn PGconn; // libpq's, as libpq-fe.h declares them
typedef struct pg_result PGresult;

namespace appsrv {

class PgCommandReader {
public:
    // `connection` stays the caller's; it must outlive this reader.
    explicit PgCommandReader(PGconn* connection);

    // `text` with "$n" placeholders, `values` in their order.
    zorvik::DataPacket run(const QString& text, const QVariantList& values);

    // What the reader sets on its session: read-only transactions, the
    // statement and lock timeouts, generic plans.
    static QByteArray sessionSettings();

private:
    struct Prepared {
        QByteArray name;
        int params = 0;
        QList<zorvik::ColumnDef> columns;
        std::vector<unsigned> types; // type OIDs
    };
    // Prepares and describes `text` on a miss; valid until the next call.
    const Prepared& prepared(const QString& text);
    Prepared prepare(const QString& text);
    void exec(const char* statement);

    static constexpr size_t kMaxPrepared = 256;
    PGconn* const conn_;
    // A statement forgotten is freed on the server too.
    TextCache<Prepared> prepared_;
    unsigned serial_ = 0;
    DateTimeReader dates_;
};

} // namespace appsrv
