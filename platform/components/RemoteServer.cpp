/*
 * Supplies the defaults for a server that implements only the plain fetch: fetchInto moves the
 * fetched packet into the sink, and openStream wraps the finished rows in a FetchedStream. Batch
 * writes are refused unless overridden.
 */
#include "components/RemoteServer.h"

#include "components/UserError.h"

namespace zorvik {
RemoteServer::~RemoteServer() = default;
RecordStream::~RecordStream() = default;

void RemoteServer::fetchInto(const QString& provider, const QString& commandText, const ParamList& params,
                             PacketSink into)
{
    into.take(fetch(provider, commandText, params));
}

void RemoteServer::applyChanges(const QString& provider, const QList<RecordChange>& changes, const QString& batch)
{
    (void)changes;
    (void)batch;
    throw UserError(QStringLiteral("El servidor de aplicaciones no puede guardar varios registros de %1 en una sola "
                                   "transacción; actualícelo e intente de nuevo.")
                        .arg(provider));
}

namespace {

// The rows of a read already done, handed over at once.
class FetchedStream final : public RecordStream {
public:
    explicit FetchedStream(RowTable rows)
        : rows_(std::move(rows))
    {}
    bool readMore(RowTable& rows, int) override
    {
        // An empty target takes the whole table by move; otherwise rows are appended one by one,
        // so those already read stay.
        if (rows.isEmpty()) {
            rows = std::move(rows_);
        } else {
            for (qsizetype i = 0; i < rows_.size(); ++i)
                rows.append(rows_.row(i));
        }
        // Leaves a further call nothing to hand over.
        rows_.clear();
        return false;
    }

private:
    RowTable rows_;
};

} // namespace

std::unique_ptr<RecordStream> RemoteServer::openStream(const QString& provider, const QString& commandText,
                                                       const ParamList& params, QList<ColumnDef>& columns)
{
    RowTable rows;
    // This call is virtual, so a server's own fetchInto serves streams too.
    fetchInto(provider, commandText, params, {columns, rows});
    return std::make_unique<FetchedStream>(std::move(rows));
}
} // namespace zorvik
