// The module's load as zhost performs it, on the embedded demo database in a
// throwaway data folder: from dlopen to the screen's window handle, the load
// alone with the library already open, and the unload.
#include "apps/zhost/HostOptions.h"
#include "apps/zhost/ModuleApi.h"
#include "apps/zhost/ModuleSession.h"
#include "apps/zhost/PluginLibrary.h"
#include "bench/support/ScreenBenchMain.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

const QString kLibrary = QStringLiteral(ZHOST_BENCH_LIBRARY);

zhost::LoadParameters demoSignIn()
{
    return zhost::parseHostOptions({QStringLiteral("bench_zhost")},
                                   zhost::HostContext::forApplication(QCoreApplication::applicationDirPath()))
        .load;
}

// What the module left for the event loop (deferred deletes) must run while
// its code is still loaded.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

ZHandle handleOf(const QWidget& w)
{
    return static_cast<ZHandle>(w.winId());
}

void BM_DlopenAndLoadToWindowHandle(benchmark::State& state)
{
    const zhost::LoadParameters parameters = demoSignIn();
    QWidget host;
    for (auto _ : state) {
        std::optional<zhost::PluginLibrary> library(std::in_place, kLibrary);
        std::optional<zhost::ModuleSession> session(std::in_place, zhost::ModuleApi::resolve(*library));
        benchmark::DoNotOptimize(session->load(handleOf(host), parameters));
        state.PauseTiming();
        session.reset(); // unloads
        settle();
        library.reset(); // dlclose
        state.ResumeTiming();
    }
}

void BM_LoadToWindowHandle(benchmark::State& state)
{
    const zhost::LoadParameters parameters = demoSignIn();
    const zhost::PluginLibrary library(kLibrary);
    const zhost::ModuleApi api = zhost::ModuleApi::resolve(library);
    QWidget host;
    for (auto _ : state) {
        zhost::ModuleSession session(api);
        benchmark::DoNotOptimize(session.load(handleOf(host), parameters));
        state.PauseTiming();
        session.unload();
        settle();
        state.ResumeTiming();
    }
}

void BM_Unload(benchmark::State& state)
{
    const zhost::LoadParameters parameters = demoSignIn();
    const zhost::PluginLibrary library(kLibrary);
    const zhost::ModuleApi api = zhost::ModuleApi::resolve(library);
    QWidget host;
    for (auto _ : state) {
        state.PauseTiming();
        zhost::ModuleSession session(api);
        (void)session.load(handleOf(host), parameters);
        state.ResumeTiming();
        session.unload();
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
}

// One load before any timing creates the demo database.
void createDemoDatabase()
{
    const zhost::PluginLibrary library(kLibrary);
    QWidget host;
    zhost::ModuleSession session(zhost::ModuleApi::resolve(library));
    (void)session.load(handleOf(host), demoSignIn());
    session.unload();
    settle();
}

BENCHMARK(BM_DlopenAndLoadToWindowHandle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadToWindowHandle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unload)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runScreenBenchmarks(argc, argv, createDemoDatabase);
}
