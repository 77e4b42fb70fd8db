#pragma once
// The module's twelve entry points, resolved by name from a loaded library.
// The pointer types come from the module's own declarations, so a change of
// a signature there breaks this build instead of a call at run time.
#include "host/CNmECoPRExports.h"

namespace zhost {

class PluginLibrary;

struct ModuleApi {
    decltype(&::ZOpLoadDll) zOpLoadDll = nullptr;
    decltype(&::ZOpLoadDllW) zOpLoadDllW = nullptr;
    decltype(&::ZOpUnLoadDll) zOpUnLoadDll = nullptr;
    decltype(&::CambiarTamano) cambiarTamano = nullptr;
    decltype(&::CambiarTamanoW) cambiarTamanoW = nullptr;
    decltype(&::CambiarAltura) cambiarAltura = nullptr;
    decltype(&::getServerGuidNet) getServerGuidNet = nullptr;
    decltype(&::getServerNameNet) getServerNameNet = nullptr;
    decltype(&::getServerPublicT) getServerPublicT = nullptr;
    decltype(&::getServerGuidNetW) getServerGuidNetW = nullptr;
    decltype(&::getServerNameNetW) getServerNameNetW = nullptr;
    decltype(&::getServerPublicTW) getServerPublicTW = nullptr;

    // All twelve or none: a library lacking one is not the module. Throws
    // HostError naming the first missing entry point. The pointers are valid
    // as long as the library stays loaded.
    static ModuleApi resolve(const PluginLibrary& library);
};

} // namespace zhost
