/*
 * Answers clients by handing each request to the provider or method it names, all of them working
 * over one shared driver.
 */
#include "appserver/Server.h"

namespace appsrv {

// The driver must not be null, since the other members are built from *driver_. One access_ serves
// both the providers and the methods, so they share the same view of the user's companies.
Server::Server(std::unique_ptr<Driver> driver)
    : driver_(std::move(driver)),
      access_(*driver_),
      methods_(*driver_, access_)
{
    registerStandardProviders(providers_, *driver_, access_);
}

Server::~Server() = default;

zorvik::DataPacket Server::fetch(const QString& provider, const QString& commandText, const zorvik::ParamList& params)
{
    return providers_.get(provider).fetch(commandText, params);
}

void Server::fetchInto(const QString& provider, const QString& commandText, const zorvik::ParamList& params,
                       zorvik::PacketSink into)
{
    providers_.get(provider).fetchInto(commandText, params, into);
}

void Server::applyChange(const QString& provider, const zorvik::RecordChange& change)
{
    providers_.get(provider).applyChange(change);
}

QVariant Server::call(const QString& method, QVariantList& args)
{
    return methods_.call(method, args);
}

zorvik::SessionInfo Server::session() const
{
    return driver_->session();
}

} // namespace appsrv
