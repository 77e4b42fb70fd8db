#pragma once
// The application server as the client sees it. The in-process server of
// appserver/ implements it; a remote transport would implement it too.
// Every failure is a UserError carrying the server's Spanish message.
#include "components/DataPacket.h"
#include "components/ozorvikopr_export.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace zorvik {

// What the load parameters say about where the server's data lives and who
// signs in.
struct OZORVIKOPR_EXPORT ConnectionParams {
    QString protocol; // gStProtocolo
    QString alias;    // gStAliasCnx
    QString server;   // gStParSrv
    QString user;     // gStParUsu
    QString password; // gStParPas; never logged or shown
};

// The signed-in user, as the server established it.
struct OZORVIKOPR_EXPORT SessionInfo {
    QString userCode;
    QString userName;
    QString userType;
};

// A read whose rows come a slice at a time (RemoteServer::openStream): the
// first slice as soon as the database sends it, the rest as the client asks
// for it, between its user's actions. Destroying a stream ends its read
// wherever it is, and frees what the server held for it.
class OZORVIKOPR_EXPORT RecordStream {
public:
    virtual ~RecordStream();
    // Appends about `maxRows` more rows to `rows`, in the columns the stream
    // opened with (a stream that cannot stop sooner may append more);
    // returns false once the last row is in. Throws UserError, after which
    // the stream is at its end.
    virtual bool readMore(RowTable& rows, int maxRows) = 0;
};

class OZORVIKOPR_EXPORT RemoteServer {
public:
    virtual ~RemoteServer();

    // Runs the provider's statement (or `commandText`, for providers that
    // take it from the client) with the named parameters.
    virtual DataPacket fetch(const QString& provider, const QString& commandText, const ParamList& params) = 0;
    // The same read into `into`. A server that fills it in place lets a
    // reader that reads again and again (a client dataset) keep its rows'
    // storage; by default the packet fetched is moved in.
    virtual void fetchInto(const QString& provider, const QString& commandText, const ParamList& params,
                           PacketSink into);
    // The same read as a stream; `columns` receives the columns of its rows.
    // By default the whole read is fetched at once and handed over by the
    // first readMore.
    virtual std::unique_ptr<RecordStream> openStream(const QString& provider, const QString& commandText,
                                                     const ParamList& params, QList<ColumnDef>& columns);

    // Writes one change through the provider, in one transaction. A refusal
    // (conflict, duplicate key, missing value) throws and writes nothing.
    virtual void applyChange(const QString& provider, const RecordChange& change) = 0;
    // Writes `changes` through the provider in one transaction, in their
    // order, as the import of batch `batch`: all of them or, when one is
    // refused, none. The refusal names the change by its place (1 on). By
    // default refused: a server must offer it to take a batch.
    virtual void applyChanges(const QString& provider, const QList<RecordChange>& changes, const QString& batch);

    // Late-bound method call; arguments passed by reference are written back
    // into `args`.
    virtual QVariant call(const QString& method, QVariantList& args) = 0;

    virtual SessionInfo session() const = 0;
};

// Creates and signs in to a server for the given parameters; throws
// UserError when the data cannot be reached or the sign-in is refused.
using ServerFactory = std::function<std::unique_ptr<RemoteServer>(const ConnectionParams&)>;

} // namespace zorvik
