#pragma once
// A named provider of the application server: answers a client dataset's
// fetch and, where it owns a table, writes its changes back.
#include "components/DataPacket.h"

#include <QString>

namespace appsrv {

class Provider {
public:
    explicit Provider(QString name)
        : name_(std::move(name))
    {}
    virtual ~Provider();
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;

    const QString& name() const { return name_; }

    virtual zorvik::DataPacket fetch(const QString& commandText, const zorvik::ParamList& params) = 0;
    // The same read into `into`, in place where the provider can fill it
    // there; by default the packet fetched is moved in.
    virtual void fetchInto(const QString& commandText, const zorvik::ParamList& params, zorvik::PacketSink into);
    // Refuses by default: most providers only read.
    virtual void applyChange(const zorvik::RecordChange& change);
    // Writes every change in one transaction (RemoteServer::applyChanges);
    // refuses by default.
    virtual void applyChanges(const QList<zorvik::RecordChange>& changes, const QString& batch);

private:
    QString name_;
};

} // namespace appsrv
