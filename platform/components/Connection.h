#pragma once
// The application-server connection (SDCOMConnection): reaches the server
// that the load parameters choose and calls its methods late-bound.
#include "components/RemoteServer.h"
#include "components/ozorvikopr_export.h"

#include <QObject>
#include <memory>

namespace zorvik {

class OZORVIKOPR_EXPORT Connection : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ServerGUID MEMBER serverGuid_)
    Q_PROPERTY(QString ServerName MEMBER serverName_)
    Q_PROPERTY(bool connected READ isConnected)

public:
    explicit Connection(QObject* parent = nullptr, const QString& name = QString());
    ~Connection() override;

    void setServerFactory(ServerFactory factory) { factory_ = std::move(factory); }
    // Connects and signs in; throws UserError with the server's message.
    void open(const ConnectionParams& params);
    // Uses an already created server (tests, or a server shared by forms).
    void attach(std::shared_ptr<RemoteServer> server);
    void close();
    bool isConnected() const { return server_ != nullptr; }

    RemoteServer& server() const; // throws UserError when not connected
    std::shared_ptr<RemoteServer> sharedServer() const { return server_; }
    QVariant call(const QString& method, QVariantList& args) const;
    QVariant call(const QString& method) const;
    SessionInfo session() const { return server().session(); }

    QString serverGuid() const { return serverGuid_; }
    QString serverName() const { return serverName_; }

signals:
    void connectedChanged(bool connected);

private:
    ServerFactory factory_;
    std::shared_ptr<RemoteServer> server_;
    QString serverGuid_, serverName_;
};

} // namespace zorvik
