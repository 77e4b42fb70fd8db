// A host built on Qt: it makes its own QApplication, loads the module with
// dlopen, shows the screen and returns from main without unloading the
// module, as a careless host does. The one argument says what it does
// before it returns:
//   loop     runs its event loop for a moment
//   noloop   runs no event loop at all
//   dlclose  closes the library, still loaded
// Exit code 0 when every step answered and the process ended cleanly.
#include "host/CNmECoPRExports.h"
#include "tests/hostlib/HostText.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <dlfcn.h>

namespace {

int fail(const char* what)
{
    return hostlib::fail("qt host", what);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "loop";
    void* lib = dlopen(CNMECOPR_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return fail(dlerror());
    auto* load = reinterpret_cast<decltype(ZOpLoadDllW)*>(dlsym(lib, "ZOpLoadDllW"));
    if (!load)
        return fail("missing entry points");
    const std::u16string password = hostlib::utf16(std::getenv("ZORVIK_DEMO_PASSWORD"));
    const ZHandle screen = load(0, u"SQLite", u"", u"", u"ANA", password.c_str(), u"1", u"", u"8.1.0;09/01/2018");
    if (screen == 0)
        return fail("no window handle");
    if (mode == "dlclose") {
        dlclose(lib);
        return 0;
    }
    if (mode == "noloop")
        return 0;
    QTimer::singleShot(50, &app, &QCoreApplication::quit);
    return app.exec(); // the application goes with main, the module still loaded
}
