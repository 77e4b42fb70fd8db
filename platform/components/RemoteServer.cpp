#include "RemoteServer.h"

namespace zorvik {
RemoteServer::~RemoteServer() = default;
} // namespace zorvik
