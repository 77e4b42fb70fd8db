#pragma once
// A named provider of the application server: answers a client dataset's
// fetch and, where it owns a table, writes its changes back.
#include "appserver/RowCursor.h"
#include "components/DataPacket.h"

#include <QString>
#include <memory>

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
    // The same read as a stream, its columns in `columns`; null from a
    // provider that does not stream (the server then fetches it whole).
    virtual std::unique_ptr<RowCursor> openStream(const QString& commandText, const zorvik::ParamList& params,
                                                  QList<zorvik::ColumnDef>& columns);
    // Refuses by default: most providers only read.
    virtual void applyChange(const zorvik::RecordChange& change);
    // Writes every change in one transaction (RemoteServer::applyChanges);
    // refuses by default.
    virtual void applyChanges(const QList<zorvik::RecordChange>& changes, const QString& batch);

private:
    QString name_;
};

} // namespace appsrv
