/*
 * Holds the shared application server that the forms call through. A server comes from the factory
 * in open() or ready-made through attach(), and both routes end in attach(), which announces the
 * change. Calls go through server(), so one made while unconnected throws a UserError instead of
 * using a null pointer.
 */
#include "components/Connection.h"

#include "components/UserError.h"

namespace zorvik {

Connection::Connection(QObject* parent, const QString& name)
    : QObject(parent)
{
    setObjectName(name);
}

Connection::~Connection() = default;

void Connection::open(const ConnectionParams& params)
{
    if (!factory_)
        throw UserError(
            QStringLiteral("La conexión %1 no sabe cómo llegar al servidor de aplicaciones.").arg(objectName()));
    // If the factory throws, attach() is not reached and the server held before stays in place.
    std::shared_ptr<RemoteServer> server = factory_(params);
    attach(std::move(server));
}

void Connection::attach(std::shared_ptr<RemoteServer> server)
{
    server_ = std::move(server);
    emit connectedChanged(server_ != nullptr);
}

void Connection::close()
{
    if (!server_)
        return;
    // Drops this connection's share only; other holders of the pointer keep the server alive.
    server_.reset();
    emit connectedChanged(false);
}

RemoteServer& Connection::server() const
{
    if (!server_)
        throw UserError(QStringLiteral("No hay conexión con el servidor de aplicaciones."));
    return *server_;
}

QVariant Connection::call(const QString& method, QVariantList& args) const
{
    return server().call(method, args);
}

QVariant Connection::call(const QString& method) const
{
    QVariantList none;
    return server().call(method, none);
}

} // namespace zorvik
