#include "appserver/Server.h"

#include "appserver/Refusals.h"

#include "components/RecordConflict.h"
#include "components/UserError.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace appsrv {

using zorvik::UserError;

namespace {

// A provider's stream as the client holds it: each slice steps the cursor,
// unless the server opened its connection again since the stream began
// (what the cursor stepped is gone with the session it belonged to) or the
// server itself has gone. A read changes nothing: one whose connection is
// found lost before it gave a row runs again, once, on a new connection.
class ServerStream final : public zorvik::RecordStream {
public:
    using Reopen = std::function<std::unique_ptr<RowCursor>()>;
    ServerStream(const std::shared_ptr<Driver>& driver, std::unique_ptr<RowCursor> cursor, Reopen reopen)
        : driver_(driver),
          generation_(driver->generation()),
          cursor_(std::move(cursor)),
          reopen_(std::move(reopen))
    {}

    bool readMore(zorvik::RowTable& rows, int maxRows) override
    {
        if (!cursor_)
            return false;
        const std::shared_ptr<Driver> driver = driver_.lock();
        if (!driver || driver->generation() != generation_) {
            cursor_.reset();
            throw UserError(lostConnectionRefusal(),
                            QStringLiteral("La conexión con la base de datos se abrió de nuevo después de empezar "
                                           "la lectura; vuelva a consultar los registros."));
        }
        bool more = false;
        const qsizetype before = rows.size();
        try {
            more = cursor_->step(rows, std::max(maxRows, 1));
        } catch (const UserError&) {
            const bool again = cursor_->connectionLost() && !gaveRows_ && rows.size() == before && reopen_;
            cursor_.reset(); // at its end
            if (!again)
                throw;
            driver->forgetStreamConnections();
            cursor_ = std::exchange(reopen_, {})();
            generation_ = driver->generation();
            return readMore(rows, maxRows);
        }
        gaveRows_ = gaveRows_ || rows.size() > before;
        if (!more)
            cursor_.reset(); // its connection free for the next stream at once
        return more;
    }

private:
    std::weak_ptr<Driver> driver_;
    unsigned generation_;
    std::unique_ptr<RowCursor> cursor_;
    Reopen reopen_; // empty once used
    bool gaveRows_ = false;
};

} // namespace

// The driver must not be null, since the other members are built from *driver_. One access_ serves
// both the providers and the methods, so they share the same view of the user's companies.
Server::Server(std::unique_ptr<Driver> driver)
    : driver_(std::move(driver)),
      access_(*driver_),
      methods_(*driver_, access_)
{
    registerStandardProviders(providers_, *driver_, access_);
}

Server::~Server()
{
    driver_->beforeClose();
}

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

std::unique_ptr<zorvik::RecordStream> Server::openStream(const QString& provider, const QString& commandText,
                                                         const zorvik::ParamList& params,
                                                         QList<zorvik::ColumnDef>& columns)
{
    const auto open = [this, provider, commandText, params](QList<zorvik::ColumnDef>& into) {
        return act([&] { return providers_.get(provider).openStream(commandText, params, into); }, Retry::Once);
    };
    std::unique_ptr<RowCursor> cursor = open(columns);
    if (!cursor)
        return RemoteServer::openStream(provider, commandText, params, columns);
    // Run again, the statement gives the same columns: those are the client's already.
    ServerStream::Reopen reopen = [open, again = QList<zorvik::ColumnDef>()]() mutable { return open(again); };
    return std::make_unique<ServerStream>(driver_, std::move(cursor), std::move(reopen));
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
