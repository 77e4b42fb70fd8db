/*
 * Gives a server that implements just fetch a working fetchInto; if fetch throws, the sink has
 * received nothing.
 */
#include "components/RemoteServer.h"

namespace zorvik {
RemoteServer::~RemoteServer() = default;

void RemoteServer::fetchInto(const QString& provider, const QString& commandText, const ParamList& params,
                             PacketSink into)
{
    into.take(fetch(provider, commandText, params));
}
} // namespace zorvik
