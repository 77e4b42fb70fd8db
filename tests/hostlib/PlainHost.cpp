// A host that knows nothing of Qt: it loads the module, which must bring
// its own application object, shows nothing, resizes and unloads. Exit code
// 0 when every step answered as expected.
#include "host/CNmECoPRExports.h"
#include "tests/hostlib/HostText.h"

#include <cstdlib>
#include <dlfcn.h>

namespace {

int fail(const char* what)
{
    return hostlib::fail("plain host", what);
}

} // namespace

int main()
{
    void* lib = dlopen(CNMECOPR_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return fail(dlerror());
    auto* load = reinterpret_cast<decltype(ZOpLoadDllW)*>(dlsym(lib, "ZOpLoadDllW"));
    auto* unload = reinterpret_cast<decltype(ZOpUnLoadDll)*>(dlsym(lib, "ZOpUnLoadDll"));
    auto* resize = reinterpret_cast<decltype(CambiarTamano)*>(dlsym(lib, "CambiarTamano"));
    if (!load || !unload || !resize)
        return fail("missing entry points");
    const std::u16string password = hostlib::utf16(std::getenv("ZORVIK_DEMO_PASSWORD"));
    const ZHandle screen = load(0, u"SQLite", u"", u"", u"ANA", password.c_str(), u"1", u"", u"8.1.0;09/01/2018");
    if (screen == 0)
        return fail("no window handle");
    resize(800, 600);
    unload();
    dlclose(lib);
    return 0;
}
