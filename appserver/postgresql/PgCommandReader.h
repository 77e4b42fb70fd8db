#pragma once
// Client command text on PostgreSQL's reader connection, through libpq's
// extended protocol: each text is one Parse message, so the server itself
// refuses a second statement; a statement whose description has no result
// columns (COMMIT, SET, COPY, a plain DELETE) is refused before it runs; each
// run is one READ ONLY transaction with a statement and lock timeout, rolled
// back afterwards, and is refused when the statement left that transaction.
// The connection's role (zorvik_lector) may only read, and only the rows of
// the signed-in user's companies. Statements stay prepared on the connection,
// by text, for the next run.
#include "DataPacket.h"
#include "DateTimeReader.h"
#include "Driver.h"

#include <array>
#include <memory>
#include <unordered_map>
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

    // Opens each read: BEGIN READ ONLY with the statement and lock timeouts.
    static QByteArray beginStatement();

private:
    struct Prepared {
        QByteArray name;
        int params = 0;
        QList<zorvik::ColumnDef> columns;
        std::vector<unsigned> types; // type OIDs
    };
    // Prepares and describes `text` on a miss; inside the read transaction.
    const Prepared& prepared(const QString& text);
    // The opening statements and `p` sent together (libpq's pipeline mode);
    // the statement's result, or the first failure.
    PGresult* runPipelined(const Prepared& p, const char* const* values);
    void exec(const char* statement);

    static constexpr size_t kMaxPrepared = 256;
    PGconn* const conn_;
    const std::array<QByteArray, 3> beginParts_; // BEGIN READ ONLY, the two timeouts
    const QByteArray begin_;                     // the same as one text
    std::unordered_map<QString, Prepared> prepared_;
    unsigned serial_ = 0;
    DateTimeReader dates_;
};

} // namespace appsrv
