#pragma once
// The record providers' reads on PostgreSQL's read-write connection, through
// libpq: each text prepared once on the connection (its ":name"
// placeholders as "$n", the values sent apart from it), each run one round
// trip (with one before and one after it that lift the statement limit:
// PgStatementLimitLifted), and the text result stepped straight into the
// packet's typed columns (StoredRowWriter).
#include "appserver/Driver.h"
#include "appserver/TextCache.h"

#include <QStringList>

typedef struct pg_conn PGconn; // libpq's, as libpq-fe.h declares it

namespace appsrv {

class StoredRowWriter;

class PgRecordReader {
public:
    // `connection` stays the caller's and must outlive the reader.
    explicit PgRecordReader(PGconn* connection);

    // Throws UserError, in the words of the failed step.
    void read(const QString& text, const Bindings& bindings, StoredRowWriter& rows);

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
};

} // namespace appsrv
