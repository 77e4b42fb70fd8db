#include "appserver/Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must not be used inside a namespace.
static void registerAppServerResources()
{
    Q_INIT_RESOURCE(appserver);
}

namespace appsrv {

void ensureResources()
{
    static const bool registered = (registerAppServerResources(), true);
    Q_UNUSED(registered);
}

} // namespace appsrv
