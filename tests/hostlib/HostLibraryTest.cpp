// The module as its host sees it: loaded with dlopen and reached only
// through the twelve exported entry points.
#include "appserver/AppServer.h"
#include "base/Ugnnorma.h"
#include "components/Application.h"
#include "components/UserError.h"
#include "host/CNmECoPRExports.h"
#include "winstr/ComWideString.h"
#include "winstr/RuntimeString.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <dlfcn.h>

#include <chrono>
#include <functional>
#include <future>

using namespace zorvik::winstr;

namespace {

// Owns the dlopen handle. RTLD_NOW makes an unresolved function fail here and not at a later call,
// and RTLD_LOCAL keeps the module's symbols out of the global scope, so the tests go through
// dlsym.
struct Library {
    void* handle = dlopen(CNMECOPR_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ~Library()
    {
        if (handle)
            dlclose(handle);
    }
    // F is a function type, mostly decltype of the header's declaration. decltype does not use the
    // function itself, so the test gets the right signature without linking to the module. The
    // handle must be open and the name exported.
    template <class F>
    F* fn(const char* name) const
    {
        return reinterpret_cast<F*>(dlsym(handle, name));
    }
};

// One library and one demo database for the whole binary, as a host keeps
// the module loaded between its loads.
Library& lib()
{
    // Opened on first use and closed when the process ends, so module state carries over from one
    // test to the next.
    static Library l;
    return l;
}

// Static, so the tests share one folder, which is removed at process end.
QString dataDir()
{
    static QTemporaryDir dir;
    return dir.path();
}

// Finds the module's window by object name through the QApplication that test and module share.
// Gives null when no such window exists; a pointer kept from here dangles after the unload.
QWidget* screen()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmNmECoPr"))
            return w;
    return nullptr;
}

// Shared setup for driving the module. TearDown does not unload, so a test that loads must also
// unload, or the next test's load is refused as a second one.
class HostLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no entry point is looked up through a
        // null handle.
        ASSERT_NE(lib().handle, nullptr) << dlerror();
        // Must be set before a load, since the demo database lives in this folder.
        qputenv("ZORVIK_DATA_DIR", dataDir().toLocal8Bit());
        // Collects the messages so that tests can compare them and no box waits for a click.
        zorvik::Application::instance().setMessageHandler([this](zorvik::MessageKind, const QString& t) {
            messages << t;
            return false;
        });
        demo = appsrv::demoSignIn();
    }
    // The handler captures this, so it has to go before the fixture is destroyed.
    void TearDown() override { zorvik::Application::instance().setMessageHandler(nullptr); }

    // Loads through the wide entry point with 7 as the host's handle, the value the globals are
    // later compared with. The utf16() pointers stay valid because their strings outlive the call.
    ZHandle loadW(const QString& extra = QString(), const QString& version = QStringLiteral("8.1.0;09/01/2018"))
    {
        auto* load = lib().fn<decltype(ZOpLoadDllW)>("ZOpLoadDllW");
        const QString server; // the demo file
        return load(7, u"SQLite", u"DBZorvik", reinterpret_cast<const char16_t*>(server.utf16()),
                    reinterpret_cast<const char16_t*>(demo.user.utf16()),
                    reinterpret_cast<const char16_t*>(demo.password.utf16()), u"1",
                    reinterpret_cast<const char16_t*>(extra.utf16()),
                    reinterpret_cast<const char16_t*>(version.utf16()));
    }
    void unload() { lib().fn<decltype(ZOpUnLoadDll)>("ZOpUnLoadDll")(); }

    // Googletest builds a new fixture for every test, so a changed password or a leftover message
    // does not reach the next one.
    appsrv::DemoSignIn demo;
    QStringList messages;
};

TEST_F(HostLibrary, exportsOnlyTheTwelveEntryPoints)
{
    for (const char* name : {"ZOpLoadDll", "ZOpLoadDllW", "ZOpUnLoadDll", "CambiarTamano", "CambiarTamanoW",
                             "CambiarAltura", "getServerGuidNet", "getServerNameNet", "getServerPublicT",
                             "getServerGuidNetW", "getServerNameNetW", "getServerPublicTW"})
        EXPECT_NE(dlsym(lib().handle, name), nullptr) << name;
    // Two internal names, one mangled and one plain, stand as samples. dlsym also searches the
    // libraries the module depends on, so null means that those do not export them either.
    for (const char* hidden : {"_ZN8CNmECoPR6Modulo9instanciaEv", "SepararParametrosExtra"})
        EXPECT_EQ(dlsym(lib().handle, hidden), nullptr) << hidden;
}

// The wide functions hand out a pointer twice, as result and through the argument. The text
// remains the module's, so nothing is freed here.
TEST_F(HostLibrary, wideGetServerFunctionsHandOutStableModuleTexts)
{
    struct Case {
        const char* fn;
        const char16_t* expected;
    };
    for (const Case& c :
         {Case{"getServerGuidNetW", u"{0A43000A-B9B8-402E-8375-0BDCEF58F46E}"},
          Case{"getServerNameNetW", u"ZNmECoPRBD.ZNmECoPR"}, Case{"getServerPublicTW", u"9d27e4b0a3f61c58"}}) {
        // The signature is written out because the name comes from the table at run time; the
        // three functions share it.
        auto* f = lib().fn<const char16_t*(const char16_t**)>(c.fn);
        const char16_t* first = nullptr;
        const char16_t* returned = f(&first);
        const char16_t* second = nullptr;
        f(&second);
        EXPECT_EQ(returned, first) << c.fn;
        EXPECT_EQ(first, second) << c.fn << ": the same address on every call";
        EXPECT_EQ(QString::fromUtf16(first), QString::fromUtf16(c.expected)) << c.fn;
    }
}

// The argument goes in and out: the module frees the string it finds and stores a new one, which
// then belongs to the caller. The starting value must therefore be a real allocated string, not a
// literal.
TEST_F(HostLibrary, comGetServerFunctionsReplaceTheCallersString)
{
    struct Case {
        const char* fn;
        const char* expected;
    };
    for (const Case& c :
         {Case{"getServerGuidNet", "{0A43000A-B9B8-402E-8375-0BDCEF58F46E}"},
          Case{"getServerNameNet", "ZNmECoPRBD.ZNmECoPR"}, Case{"getServerPublicT", "9d27e4b0a3f61c58"}}) {
        auto* f = lib().fn<void(ZComWideString*)>(c.fn);
        ZComWideString var = allocComWideString(QStringLiteral("previo"));
        f(&var); // the previous string is released (the sanitizer run checks it)
        EXPECT_EQ(comWideStringToQString(var), QString::fromLatin1(c.expected));
        // The length is in bytes without the terminator: the GUID's 38 characters give 76.
        EXPECT_EQ(comWideStringByteLength(var), quint32(qstrlen(c.expected) * 2));
        freeComWideString(var);
    }
}

// Reading the globals directly works because test and module share one copy of them. Both passes
// end with an unload, otherwise the second load would be refused.
TEST_F(HostLibrary, bothLoadFamiliesStoreTheSameParametersInTheSameGlobals)
{
    using namespace Ugnnorma;
    for (const bool wide : {true, false}) {
        ZHandle h = 0;
        // The quotes hold the spaces together, so this splits into three pieces: 12, AND X = 1 and
        // ABC. The second piece is also expected in gStParHpv.
        const QString extra = QStringLiteral("12 \"AND X = 1\" ABC");
        if (wide) {
            h = loadW(extra);
        } else {
            auto* load = lib().fn<decltype(ZOpLoadDll)>("ZOpLoadDll");
            std::vector<ZComWideString> s;
            for (const QString& t : {QStringLiteral("SQLite"), QStringLiteral("DBZorvik"), QString(), demo.user,
                                     demo.password, QStringLiteral("1"), extra, QStringLiteral("8.1.0;09/01/2018")})
                s.push_back(allocComWideString(t));
            h = load(7, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
            // Freed before the checks, so the globals must hold copies and not point into the
            // host's strings.
            for (ZComWideString x : s)
                freeComWideString(x);
        }
        SCOPED_TRACE(wide ? "ZOpLoadDllW" : "ZOpLoadDll");
        EXPECT_NE(h, 0u) << "the screen's window handle";
        EXPECT_EQ(gHandleTareas, 7u);
        EXPECT_EQ(zorvik::Application::instance().handle(), 7u);
        EXPECT_EQ(gStProtocolo, QStringLiteral("SQLite"));
        EXPECT_EQ(gStAliasCnx, QStringLiteral("DBZorvik"));
        EXPECT_EQ(gStParSrv, QString());
        EXPECT_EQ(gStParUsu, demo.user);
        EXPECT_EQ(gStParEmp, QStringLiteral("1"));
        EXPECT_EQ(gStParHpv, QStringLiteral("AND X = 1"));
        ASSERT_TRUE(gSlParams.has_value());
        EXPECT_EQ(*gSlParams, (QStringList{QStringLiteral("12"), QStringLiteral("AND X = 1"), QStringLiteral("ABC")}));
        EXPECT_EQ(gStVersionCliente, QStringLiteral("8.1.0"));
        EXPECT_EQ(gStFechaCliente, QStringLiteral("09/01/2018"));
        // This GUID and the name below differ from what the getServer functions return; the token
        // is the same.
        EXPECT_EQ(gStServerGUID, QStringLiteral("{C94262BF-9104-41D8-AF12-47DA9FCB849E}"));
        EXPECT_EQ(gStServerName, QStringLiteral("ZNmECoPR.ZNmECoPRDmr"));
        EXPECT_EQ(gStPublicKeyToken, QStringLiteral("9d27e4b0a3f61c58"));
        EXPECT_EQ(gStNombProg, QStringLiteral("ZNmECoPr"));
        EXPECT_EQ(gStCodiUsua, demo.user) << "the sign-in fills the user's globals";
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
        ASSERT_NE(screen(), nullptr);
        // The window id is narrowed to 32 bits before it is compared with the handle.
        EXPECT_EQ(quint32(screen()->winId()), h);
        unload();
        EXPECT_EQ(screen(), nullptr);
    }
}

TEST_F(HostLibrary, aBlankExtraParameterLeavesTheParsedListAlone)
{
    // The list is a global that an earlier test may have filled, so it is emptied first to show
    // that this load does not set it.
    Ugnnorma::gSlParams.reset();
    loadW(QStringLiteral("   "));
    EXPECT_FALSE(Ugnnorma::gSlParams.has_value());
    EXPECT_EQ(Ugnnorma::gStParHpv, QStringLiteral("   "));
    unload();
}

// The text version takes runtime strings, which carry a reference count, so they are made with
// newRuntimeString and released at the end.
TEST_F(HostLibrary, resizeTakesNumbersOrTextsAndRefusesNonIntegers)
{
    loadW();
    QWidget* w = screen();
    ASSERT_NE(w, nullptr);
    lib().fn<decltype(CambiarTamano)>("CambiarTamano")(640, 480);
    EXPECT_EQ(w->size(), QSize(640, 480));
    char16_t* a = newRuntimeString(u"800");
    char16_t* b = newRuntimeString(u"600");
    auto* resizeW = lib().fn<decltype(CambiarTamanoW)>("CambiarTamanoW");
    resizeW(a, b);
    EXPECT_EQ(w->size(), QSize(800, 600));
    // The count starts at 1 and must be back at 1: higher would be a leak, lower would free a
    // string the host still uses.
    EXPECT_EQ(runtimeStringRefCount(a), 1) << "the call releases what it took";
    char16_t* bad = newRuntimeString(u"80x");
    // The height is valid here, yet the bad width must stop the whole resize.
    resizeW(bad, b);
    EXPECT_EQ(messages, QStringList{QStringLiteral("'80x' no es un valor entero válido.")});
    EXPECT_EQ(w->size(), QSize(800, 600)) << "nothing is resized";
    EXPECT_EQ(runtimeStringRefCount(bad), 1);
    // Changes the height alone; the width of 800 stays from the call before.
    lib().fn<decltype(CambiarAltura)>("CambiarAltura")(500);
    EXPECT_EQ(w->size(), QSize(800, 500));
    for (char16_t* s : {a, b, bad})
        runtimeStringRelease(s);
    unload();
}

TEST_F(HostLibrary, callsOutOfOrderShowWhyAndLeaveTheModuleAsItWas)
{
    auto* resize = lib().fn<decltype(CambiarTamano)>("CambiarTamano");
    unload(); // before any load: nothing to do, nothing to say
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    resize(640, 480);
    EXPECT_EQ(messages, QStringList{QStringLiteral("El módulo no está cargado.")});
    // The handler appends, and the next check compares the whole list, so old messages must go
    // first.
    messages.clear();

    // The first load's handle and window are kept to show that the refused second load neither
    // replaces nor closes them.
    const ZHandle h = loadW();
    ASSERT_NE(h, 0u);
    QWidget* w = screen();
    EXPECT_EQ(loadW(), 0u) << "a second load is refused";
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("El módulo ya está cargado; descárguelo antes de cargarlo de nuevo.")});
    EXPECT_EQ(screen(), w) << "the loaded screen stays";
    EXPECT_EQ(quint32(w->winId()), h);
    resize(640, 480);
    EXPECT_EQ(w->size(), QSize(640, 480)) << "and still answers";
    unload();
    messages.clear();
    resize(640, 480);
    EXPECT_EQ(messages, QStringList{QStringLiteral("El módulo no está cargado.")}) << "after the unload";
    EXPECT_NE(loadW(), 0u) << "loaded again";
    unload();
}

// A form that fails while it is freed.
class FailingForm : public QWidget, public zorvik::FormDestroyHandler {
public:
    // The flag belongs to the test and must outlive the form, whose destructor sets it.
    explicit FailingForm(bool* freed)
        : freed_(freed)
    {
        // Registering puts the form in the list that the unload is expected to empty.
        zorvik::Application::instance().addForm(this);
    }
    ~FailingForm() override { *freed_ = true; }
    void FormDestroy() override { throw zorvik::UserError(QStringLiteral("falla al liberar")); }

private:
    bool* freed_;
};

TEST_F(HostLibrary, unloadFreesEveryFormEvenWhenOneFails)
{
    loadW();
    bool failingFreed = false;
    // The test keeps no pointer to the form: the unload has to delete it, and the flag tells
    // whether it did.
    new FailingForm(&failingFreed); // listed first after the module's forms? any order will do
    ASSERT_GE(zorvik::Application::instance().forms().size(), 4);
    // The exception from FormDestroy must be caught inside the module, since a host written in C
    // could not handle it.
    EXPECT_NO_THROW(unload());
    EXPECT_TRUE(failingFreed);
    EXPECT_TRUE(zorvik::Application::instance().forms().isEmpty());
    // The object named DtmNmECoPr is not looked for among the forms but as a child of the
    // application, and it must be gone too.
    EXPECT_EQ(zorvik::Application::instance().findChild<QObject*>(QStringLiteral("DtmNmECoPr")), nullptr);
}

TEST_F(HostLibrary, thePasswordIsNotKeptAfterTheSignInNorAfterTheUnload)
{
    using namespace Ugnnorma;
    struct Case {
        const char* what;
        QString password;
        bool signsIn;
    };
    // Both passwords are built before the loop overwrites demo.password, so the wrong one is the
    // right one plus an x.
    const Case cases[] = {
        {"right password", demo.password, true},
        {"wrong password", demo.password + QStringLiteral("x"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        demo.password = c.password;
        loadW();
        if (c.signsIn)
            EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
        else
            EXPECT_TRUE(messages.contains(QStringLiteral("Usuario o contraseña incorrectos.")))
                << messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(gStParPas.isEmpty()) << "after the sign-in";
        EXPECT_TRUE(gStPassUsua.isEmpty()) << "after the sign-in";
        // Runs after the failed sign-in as well; an unload with nothing loaded does nothing.
        unload();
        EXPECT_TRUE(gStParPas.isEmpty()) << "after the unload";
        EXPECT_TRUE(gStPassUsua.isEmpty()) << "after the unload";
    }
}

// A host that calls from a thread of its own: each call is refused at once
// with a message, the module stays as it was on the thread that loaded it.
TEST_F(HostLibrary, callsFromAnotherThreadAreRefusedWithoutWaiting)
{
    ASSERT_NE(loadW(), 0u);
    ASSERT_NE(screen(), nullptr);
    const QSize before = screen()->size();
    struct Case {
        const char* what;
        // The entry points without a result yield true through the comma operator, so their
        // refusal shows in the message and the unchanged window. A refused load must also return
        // 0.
        std::function<bool()> call; // true when the entry point answered as refused
    };
    const Case cases[] = {
        {"ZOpUnLoadDll", [this] { return unload(), true; }},
        {"ZOpLoadDllW", [this] { return loadW() == 0; }},
        {"CambiarTamano", [] { return lib().fn<decltype(CambiarTamano)>("CambiarTamano")(900, 700), true; }},
        {"CambiarAltura", [] { return lib().fn<decltype(CambiarAltura)>("CambiarAltura")(650), true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        // This thread runs no event loop while it waits. A call that handed its work over to this
        // thread and waited for it would hang, and the 20 seconds turn that into a failure.
        auto call = std::async(std::launch::async, c.call);
        const bool answered = call.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        // Ends the capture before the first assertion, which could leave the test. The refusal is
        // expected on standard error and not in the message handler.
        const std::string said = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(answered) << "the call from another thread is still waiting";
        EXPECT_TRUE(call.get());
        EXPECT_NE(QString::fromStdString(said).indexOf(QStringLiteral("otro hilo")), -1) << said;
        EXPECT_TRUE(messages.isEmpty()) << "no box from another thread";
        // Runs whatever the call may have queued for this thread, so that a delayed resize or
        // unload would show in the checks below.
        QApplication::processEvents();
        ASSERT_NE(screen(), nullptr) << "still loaded";
        EXPECT_EQ(screen()->size(), before);
    }
    // The same call that was refused above works from the thread that loaded the module.
    unload();
    EXPECT_EQ(screen(), nullptr) << "unloaded from its own thread";
}

} // namespace
