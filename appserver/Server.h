#pragma once
// The in-process application server: a backend driver, the named providers
// over it and the late-bound methods.
#include "appserver/CompanyAccess.h"
#include "appserver/Driver.h"
#include "appserver/ProviderRegistry.h"
#include "appserver/ServerMethods.h"
#include "components/RemoteServer.h"

#include <memory>

namespace appsrv {

class Server final : public zorvik::RemoteServer {
public:
    explicit Server(std::unique_ptr<Driver> driver);
    ~Server() override;

    zorvik::DataPacket fetch(const QString& provider, const QString& commandText,
                             const zorvik::ParamList& params) override;
    void fetchInto(const QString& provider, const QString& commandText, const zorvik::ParamList& params,
                   zorvik::PacketSink into) override;
    // A provider's read stepped a slice at a time on a connection of its
    // own (Driver::streamCommand, streamRecords); a provider that does not
    // stream is fetched whole. The stream refuses to go on once the server
    // has opened its connection again, or has gone.
    std::unique_ptr<zorvik::RecordStream> openStream(const QString& provider, const QString& commandText,
                                                     const zorvik::ParamList& params,
                                                     QList<zorvik::ColumnDef>& columns) override;
    void applyChange(const QString& provider, const zorvik::RecordChange& change) override;
    void applyChanges(const QString& provider, const QList<zorvik::RecordChange>& changes,
                      const QString& batch) override;
    QVariant call(const QString& method, QVariantList& args) override;
    zorvik::SessionInfo session() const override;

private:
    enum class Retry { Once, Never };
    // Runs one action of the client on connections known to be alive; one
    // that fails because a connection was lost is told so, or, for a read,
    // run again once on a new connection.
    template <class F>
    auto act(F&& f, Retry retry);

    // Declared first so that it goes last: every provider's queries run on
    // it. Shared with nobody: the streams only look whether it is still there.
    std::shared_ptr<Driver> driver_;
    CompanyAccess access_;
    ProviderRegistry providers_;
    ServerMethods methods_;
};

} // namespace appsrv
