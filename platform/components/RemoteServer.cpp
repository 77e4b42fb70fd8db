#include "components/RemoteServer.h"

namespace zorvik {
RemoteServer::~RemoteServer() = default;
} // namespace zorvik
