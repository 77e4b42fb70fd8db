#pragma once
// A client dataset connected to one provider of a server double that
// answers with `packet`.
#include "tests/support/FakeServer.h"

#include "components/ClientDataSet.h"
#include "components/Connection.h"

#include <memory>

namespace zorvik::test {

struct FakeClient {
    std::shared_ptr<FakeServer> server = std::make_shared<FakeServer>();
    Connection conn{nullptr, QStringLiteral("DCOMCnction")};
    ClientDataSet ds;

    FakeClient(const QString& dataSet, const QString& provider, const DataPacket& packet)
        : ds(nullptr, dataSet)
    {
        server->packets.insert(provider, packet);
        conn.attach(server);
        ds.setRemoteServer(&conn);
        ds.setProviderName(provider);
    }
};

} // namespace zorvik::test
