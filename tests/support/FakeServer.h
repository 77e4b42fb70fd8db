#pragma once
// A server double that answers fetches from canned packets and records what
// the client asked and wrote, so that the client side can be checked on its
// own.
#include "components/RecordConflict.h"
#include "components/RemoteServer.h"
#include "components/UserError.h"

#include <QHash>

#include <memory>

namespace zorvik::test {

class FakeServer : public RemoteServer {
public:
    struct Fetch {
        QString provider, commandText;
        ParamList params;
    };

    QHash<QString, DataPacket> packets; // by provider
    QList<Fetch> fetches;
    QList<std::pair<QString, RecordChange>> changes; // provider and change
    QString refuseWritesWith;                        // non-empty: every write is refused
    bool refuseAsConflict = false;                   // ... as a record someone else changed
    QVariant (*method)(const QString&, QVariantList&) = nullptr;
    // > 0: a read comes as a stream handing out this many rows a time,
    // whatever it is asked for; 0: the whole read at the first slice.
    int sliceRows = 0;
    // >= 0: the stream throws once this many rows are out (a lost link).
    int failAfterRows = -1;
    QString failureText = QStringLiteral("Se perdió la conexión con el servidor de aplicaciones.");
    // >= 0: no stream hands out more rows than this yet (the network has
    // not brought them); -1: every row.
    std::shared_ptr<int> rowsArrived = std::make_shared<int>(-1);
    // Streams not yet destroyed, as a server holds a cursor for each.
    std::shared_ptr<int> streamsAlive = std::make_shared<int>(0);

    DataPacket fetch(const QString& provider, const QString& commandText, const ParamList& params) override
    {
        fetches.append({provider, commandText, params});
        if (!packets.contains(provider))
            throw UserError(QStringLiteral("Proveedor desconocido: %1").arg(provider));
        return packets.value(provider);
    }
    std::unique_ptr<RecordStream> openStream(const QString& provider, const QString& commandText,
                                             const ParamList& params, QList<ColumnDef>& columns) override
    {
        if (sliceRows <= 0 && failAfterRows < 0)
            return RemoteServer::openStream(provider, commandText, params, columns);
        DataPacket packet = fetch(provider, commandText, params);
        columns = packet.columns;
        return std::make_unique<SlicedStream>(std::move(packet.rows), *this);
    }
    void applyChange(const QString& provider, const RecordChange& change) override
    {
        if (!refuseWritesWith.isEmpty() && refuseAsConflict)
            throw RecordConflict(refuseWritesWith);
        if (!refuseWritesWith.isEmpty())
            throw UserError(refuseWritesWith);
        changes.append({provider, change});
    }
    QVariant call(const QString& name, QVariantList& args) override
    {
        if (!method)
            throw UserError(QStringLiteral("Método desconocido: %1").arg(name));
        return method(name, args);
    }
    SessionInfo session() const override { return {QStringLiteral("ana"), QStringLiteral("Ana"), QStringLiteral("U")}; }

private:
    class SlicedStream final : public RecordStream {
    public:
        SlicedStream(RowTable rows, const FakeServer& server)
            : rows_(std::move(rows)),
              slice_(server.sliceRows > 0 ? server.sliceRows : int(rows_.size())),
              failAfter_(server.failAfterRows),
              failure_(server.failureText),
              alive_(server.streamsAlive),
              arrived_(server.rowsArrived)
        {
            ++*alive_;
        }
        ~SlicedStream() override { --*alive_; }
        bool readMore(RowTable& rows, int) override
        {
            for (int i = 0; i < slice_ && next_ < rows_.size() && (*arrived_ < 0 || next_ < *arrived_); ++i) {
                if (next_ == failAfter_)
                    throw UserError(failure_);
                rows.append(rows_.row(next_++));
            }
            return next_ < rows_.size();
        }

    private:
        RowTable rows_;
        int slice_;
        int failAfter_;
        QString failure_;
        std::shared_ptr<int> alive_;
        std::shared_ptr<int> arrived_;
        qsizetype next_ = 0;
    };
};

} // namespace zorvik::test
