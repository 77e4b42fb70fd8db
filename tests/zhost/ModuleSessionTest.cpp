// What a session hands the module: the nine load parameters in order as
// UTF-16, resizes as width then height, one unload per load.
#include "apps/zhost/ModuleSession.h"
#include "apps/zhost/HostError.h"
#include "apps/zhost/ModuleApi.h"
#include "apps/zhost/PluginLibrary.h"
#include "tests/zhost/FakePluginLog.h"

#include <gtest/gtest.h>

using zhost::HostError;
using zhost::LoadParameters;
using zhost::ModuleApi;
using zhost::ModuleSession;
using zhost::PluginLibrary;

namespace {

// Drives a ModuleSession against the fake plugin and judges it by the calls that turn up in the
// log. The fixture gives each test its own library and resolved entry points, while the two
// failure tests start a log in a special mode and resolve for themselves. Where the destructor's
// unload matters, the session sits in an inner scope, so that the unload is logged before the log
// is read.
class ModuleSessionTest : public ::testing::Test {
protected:
    FakePluginLog log;
    PluginLibrary library{QStringLiteral(ZHOST_FAKE_PLUGIN)};
    // Has to stay below the library: members are initialised in declaration order, and resolving
    // reads the library.
    ModuleApi api = ModuleApi::resolve(library);
};

// The position in the array is what the tests compare, so the order here must follow the module's
// load signature. The handle is widened to 64 bits, so 0xFFFFFFFF is expected as 4294967295 and
// not as -1.
QJsonArray expectedLoadArgs(ZHandle hostWindow, const LoadParameters& p)
{
    return {static_cast<qint64>(hostWindow),
            p.protocol,
            p.alias,
            p.server,
            p.user,
            p.password,
            p.company,
            p.extraParams,
            p.versionAndDate};
}

} // namespace

TEST_F(ModuleSessionTest, PassesTheNineParametersInOrderAsUtf16)
{
    struct Case {
        const char* what;
        ZHandle hostWindow;
        LoadParameters parameters;
    };
    const Case cases[] = {
        {"each parameter distinct, so a swap shows",
         0x1234,
         {"SQLite", "alias", "/tmp/demo.sqlite", "ANA", "clave", "1", "/CLAVE=1", "8.1.0;09/01/2018"}},
        {"non-Latin text and a character outside the basic plane survive",
         7,
         {"PostgreSQL", "nómina", "db.example:5432", "LUCÍA", "añ€𝄞", "3", "\"dos palabras\" AND x",
          "8.1.0;31/12/2024"}},
        {"empty texts stay empty", 1, {}},
        {"the largest 32-bit handle", 0xFFFFFFFFu, {"SQLite", "", "", "CARLOS", "", "2", "", "8.1.0;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModuleSession session(api);
        const ZHandle screen = session.load(c.hostWindow, c.parameters);
        EXPECT_NE(screen, 0u);
        EXPECT_TRUE(session.loaded());
        // Unloaded by hand because the session's destructor runs only at the end of the iteration,
        // after the log has been read.
        session.unload();
        const std::vector<FakeCall> calls = log.calls();
        ASSERT_GE(calls.size(), 2u);
        // All cases share one log, so this case's calls are taken from the end: after the second
        // case there are four calls, and index 4 - 2 = 2 is its load.
        const FakeCall& load = calls[calls.size() - 2];
        EXPECT_EQ(load.name, QStringLiteral("ZOpLoadDllW"));
        EXPECT_EQ(load.args, expectedLoadArgs(c.hostWindow, c.parameters));
        EXPECT_EQ(calls.back().name, QStringLiteral("ZOpUnLoadDll"));
    }
}

TEST_F(ModuleSessionTest, ForwardsWidthThenHeightOnlyWhileLoaded)
{
    ModuleSession session(api);
    session.resize(10, 20); // not loaded yet: the module is not called
    (void)session.load(1, {});
    session.resize(701, 455);
    session.resize(-3, 0); // passed on unchanged; the module decides
    session.unload();
    session.resize(30, 40);

    std::vector<QJsonArray> resizes;
    for (const FakeCall& call : log.calls()) {
        if (call.name == QStringLiteral("CambiarTamano"))
            resizes.push_back(call.args);
    }
    // Four resizes were asked for, but 10 x 20 came before the load and 30 x 40 after the unload,
    // so neither may appear.
    ASSERT_EQ(resizes.size(), 2u);
    EXPECT_EQ(resizes[0], (QJsonArray{701, 455}));
    EXPECT_EQ(resizes[1], (QJsonArray{-3, 0}));
}

TEST_F(ModuleSessionTest, UnloadsExactlyOncePerLoad)
{
    struct Case {
        const char* what;
        bool load;
        int explicitUnloads;
        int expectedUnloads;
    };
    const Case cases[] = {
        {"never loaded: nothing to unload", false, 0, 0},     {"never loaded, unload asked anyway", false, 2, 0},
        {"loaded, left to the destructor", true, 0, 1},       {"loaded, unloaded by hand", true, 1, 1},
        {"loaded, unloaded twice and destroyed", true, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log keeps the unloads of earlier cases, so only the difference counts: the last case
        // starts at 2, from the two loaded cases before it, and ends at 3.
        const int before = log.count(QStringLiteral("ZOpUnLoadDll"));
        {
            ModuleSession session(api);
            if (c.load)
                (void)session.load(1, {});
            for (int i = 0; i < c.explicitUnloads; ++i)
                session.unload();
            // With no unload by hand a loaded session is still loaded here, so the check applies
            // only when one was asked for.
            if (c.explicitUnloads > 0) {
                EXPECT_FALSE(session.loaded());
            }
        }
        // Read after the inner scope, so an unload made by the destructor is included.
        EXPECT_EQ(log.count(QStringLiteral("ZOpUnLoadDll")) - before, c.expectedUnloads);
    }
}

TEST_F(ModuleSessionTest, RefusesASecondLoadWhileTheFirstIsInForce)
{
    ModuleSession session(api);
    (void)session.load(1, {});
    EXPECT_THROW((void)session.load(1, {}), HostError);
    // A count of one shows that the second load was refused before it reached the module.
    EXPECT_EQ(log.count(QStringLiteral("ZOpLoadDllW")), 1);
}

TEST(ModuleSessionFailure, ANullWindowIsAnErrorButTheModuleIsStillUnloaded)
{
    FakePluginLog log("null-handle");
    // Declared outside the session's scope: the destructor still calls into the library, which
    // must be mapped until then.
    const PluginLibrary library(QStringLiteral(ZHOST_FAKE_PLUGIN));
    {
        ModuleSession session(ModuleApi::resolve(library));
        EXPECT_THROW((void)session.load(1, {}), HostError);
        // The module's load did return, so an unload is owed even though the session threw; the
        // destructor pays it.
        EXPECT_TRUE(session.loaded());
    }
    EXPECT_EQ(log.names(), (QStringList{"ZOpLoadDllW", "ZOpUnLoadDll"}));
}

TEST(ModuleSessionFailure, WhatTheLoadThrowsReachesTheCallerAndNothingIsUnloaded)
{
    FakePluginLog log("throw");
    const PluginLibrary library(QStringLiteral(ZHOST_FAKE_PLUGIN));
    {
        ModuleSession session(ModuleApi::resolve(library));
        EXPECT_THROW((void)session.load(1, {}), std::runtime_error);
        // Here the module's own load failed, so there is nothing to undo and the destructor must
        // stay silent.
        EXPECT_FALSE(session.loaded());
    }
    EXPECT_EQ(log.names(), QStringList{"ZOpLoadDllW"});
}
