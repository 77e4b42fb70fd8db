#pragma once
// A server double that answers fetches from canned packets and records what
// the client asked and wrote, so that the client side can be checked on its
// own.
#include "components/RecordConflict.h"
#include "components/RemoteServer.h"
#include "components/UserError.h"
#include "tests/support/SlicedStream.h"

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
    // sliceRows > 0 or failAfterRows >= 0: reads come as such a stream.
    StreamPlan stream;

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
        if (stream.sliceRows <= 0 && stream.failAfterRows < 0)
            return RemoteServer::openStream(provider, commandText, params, columns);
        DataPacket packet = fetch(provider, commandText, params);
        columns = packet.columns;
        return std::make_unique<SlicedStream>(std::move(packet.rows), stream);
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
};

} // namespace zorvik::test
