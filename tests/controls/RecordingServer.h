#pragma once
// A server double that answers every fetch of a provider with a canned
// packet and records what the client asked and wrote.
#include "RemoteServer.h"
#include "UserError.h"

#include <QHash>

namespace zorvik::test {

class RecordingServer : public RemoteServer {
public:
    struct Fetch {
        QString provider, commandText;
        ParamList params;
    };

    QHash<QString, DataPacket> packets; // by provider
    QList<Fetch> fetches;
    QList<std::pair<QString, RecordChange>> changes;

    DataPacket fetch(const QString& provider, const QString& commandText, const ParamList& params) override
    {
        fetches.append({provider, commandText, params});
        if (!packets.contains(provider))
            throw UserError(QStringLiteral("Proveedor desconocido: %1").arg(provider));
        return packets.value(provider);
    }
    void applyChange(const QString& provider, const RecordChange& change) override
    {
        changes.append({provider, change});
    }
    QVariant call(const QString& name, QVariantList&) override
    {
        throw UserError(QStringLiteral("Método desconocido: %1").arg(name));
    }
    SessionInfo session() const override { return {QStringLiteral("ana"), QStringLiteral("Ana"), QStringLiteral("U")}; }
};

} // namespace zorvik::test
