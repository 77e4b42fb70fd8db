/*
 * Turns the exports of a loaded library into typed function pointers, one lookup by name for each
 * slot. A lookup that fails throws out of resolve(), so a caller never holds a partly filled
 * table.
 */
#include "apps/zhost/ModuleApi.h"

#include "apps/zhost/HostError.h"
#include "apps/zhost/PluginLibrary.h"

namespace zhost {

namespace {
// Function is deduced from the slot, so the cast below follows the module's declared signature
// without naming it.
template <typename Function>
void bind(Function& slot, const PluginLibrary& library, const char* name)
{
    void* const address = library.symbol(name);
    // symbol() throws for a missing name but can return null for an exported one; a null slot
    // would only crash at its first call.
    if (!address)
        throw HostError(
            QStringLiteral("El módulo %1 exporta %2 sin dirección").arg(library.path(), QString::fromLatin1(name)));
    // POSIX guarantees that an object pointer from dlsym converts to a
    // function pointer.
    slot = reinterpret_cast<Function>(address);
}
} // namespace

ModuleApi ModuleApi::resolve(const PluginLibrary& library)
{
    ModuleApi api;
    bind(api.zOpLoadDll, library, "ZOpLoadDll");
    bind(api.zOpLoadDllW, library, "ZOpLoadDllW");
    bind(api.zOpUnLoadDll, library, "ZOpUnLoadDll");
    bind(api.cambiarTamano, library, "CambiarTamano");
    bind(api.cambiarTamanoW, library, "CambiarTamanoW");
    bind(api.cambiarAltura, library, "CambiarAltura");
    bind(api.getServerGuidNet, library, "getServerGuidNet");
    bind(api.getServerNameNet, library, "getServerNameNet");
    bind(api.getServerPublicT, library, "getServerPublicT");
    bind(api.getServerGuidNetW, library, "getServerGuidNetW");
    bind(api.getServerNameNetW, library, "getServerNameNetW");
    bind(api.getServerPublicTW, library, "getServerPublicTW");
    return api;
}

} // namespace zhost
