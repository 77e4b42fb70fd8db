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
#include "appserver/postgresql/PgExchange.h"
#include "components/DataPacket.h"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace appsrv {

class PgCommandReader {
public:
    // `connection` stays the caller's; it must outlive this reader.
    explicit PgCommandReader(PGconn* connection);

    // `text` with "$n" placeholders, `values` in their order. What it reads
    // replaces what `into` held.
    void run(const QString& text, const QVariantList& values, zorvik::PacketSink into);

    // The same read a slice at a time, one read at a time: start sends it
    // and gives its columns, each row awaited for `limit` at most; each
    // step appends about `maxRows` rows (false once the last is in); stop
    // ends the read wherever it is, false when the connection had to be
    // dropped for it.
    void start(const QString& text, const QVariantList& values, QList<zorvik::ColumnDef>& columns,
               std::chrono::milliseconds limit);
    bool step(zorvik::RowTable& rows, int maxRows);
    bool stop() noexcept;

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
    // The read under way: its rows, its text and its columns' types.
    std::optional<PgRows> rows_;
    QString text_;
    std::vector<unsigned> types_;
    QList<zorvik::ColumnDef> columns_;
};

} // namespace appsrv
