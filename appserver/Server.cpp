#include "appserver/Server.h"

#include "appserver/Refusals.h"

#include "components/RecordConflict.h"
#include "components/UserError.h"

namespace appsrv {

using zorvik::UserError;

Server::Server(std::unique_ptr<Driver> driver)
    : driver_(std::move(driver)),
      access_(*driver_),
      methods_(*driver_, access_)
{
    registerStandardProviders(providers_, *driver_, access_);
}

Server::~Server() = default;

template <class F>
auto Server::act(F&& f, Retry retry)
{
    struct Ending {
        Driver& driver;
        ~Ending() { driver.endAction(); }
    } ending{*driver_};
    driver_->resume();
    try {
        return f();
    } catch (const zorvik::RecordConflict&) {
        throw;
    } catch (const UserError& e) {
        if (!driver_->connectionLost())
            throw;
        const QString detail = e.detail().isEmpty() ? e.message() : e.detail();
        if (retry == Retry::Once) {
            // A read changes nothing: on a new connection it runs again.
            driver_->resume();
            return f();
        }
        throw UserError(lostConnectionRefusal(), detail);
    }
}

zorvik::DataPacket Server::fetch(const QString& provider, const QString& commandText, const zorvik::ParamList& params)
{
    return act([&] { return providers_.get(provider).fetch(commandText, params); }, Retry::Once);
}

void Server::fetchInto(const QString& provider, const QString& commandText, const zorvik::ParamList& params,
                       zorvik::PacketSink into)
{
    act([&] { providers_.get(provider).fetchInto(commandText, params, into); }, Retry::Once);
}

void Server::applyChange(const QString& provider, const zorvik::RecordChange& change)
{
    act([&] { providers_.get(provider).applyChange(change); }, Retry::Never);
}

void Server::applyChanges(const QString& provider, const QList<zorvik::RecordChange>& changes, const QString& batch)
{
    act([&] { providers_.get(provider).applyChanges(changes, batch); }, Retry::Never);
}

QVariant Server::call(const QString& method, QVariantList& args)
{
    // Both methods only read.
    return act([&] { return methods_.call(method, args); }, Retry::Once);
}

zorvik::SessionInfo Server::session() const
{
    return driver_->session();
}

} // namespace appsrv
