// The designer opened on the parameter listing's definition, as the
// preview's edit command opens it: the window built over the listing's
// layout (with the fields of its datasets to insert) and painted once,
// sheet, rulers, tree and properties.
#include "AppServer.h"
#include "Application.h"
#include "Connection.h"
#include "DNmECoPr.h"
#include "DNmECoPrReporte.h"
#include "DesignDocument.h"
#include "DesignerWindow.h"
#include "LoadGenerator.h"
#include "Report.h"
#include "ScreenBenchMain.h"

#include <benchmark/benchmark.h>

#include <QPixmap>
#include <QTemporaryDir>
#include <memory>

using namespace zorvik;

namespace {

struct Setup {
    QTemporaryDir dir;
    Connection conn;
    TDtmNmECoPr dtm{nullptr};
    Setup()
    {
        const appsrv::DemoSignIn demo = appsrv::demoSignIn();
        const ConnectionParams params{QStringLiteral("SQLite"), QString(), dir.filePath(QStringLiteral("designer.sqlite")),
                                      demo.user, demo.password};
        appsrv::generateLoad(params, appsrv::LoadSpec{1, 100, 100});
        conn.attach(std::shared_ptr<RemoteServer>(appsrv::createServer(params)));
        dtm.setRemoteServer(&conn);
        Application::instance().setTag(1);
        dtm.QryGnEmpre2->params().paramByName(QStringLiteral("PSM_COD_EMPR")).setValue(1);
        dtm.QryGnEmpre2->open();
        dtm.QryNmECoPr->params().add(QStringLiteral("COD_EMPR"), FieldType::SmallInt).setValue(1);
        dtm.QryNmECoPr->open();
        dtm.DtmNmECoPrReporte->prepararListado(); // as the preview has it
    }
    static Setup& get()
    {
        static Setup s;
        return s;
    }
};

void BM_OpenDesigner(benchmark::State& state)
{
    const zreport::ReportDefinition& definition = Setup::get().dtm.DtmNmECoPrReporte->frxRptNmEcopr->definition();
    int objects = 0;
    for (auto _ : state) {
        auto window = std::make_unique<zreport::DesignerWindow>(definition, zreport::ReportTemplate::of(definition));
        window->show();
        const QPixmap shown = window->grab(); // every part painted once
        benchmark::DoNotOptimize(shown.cacheKey());
        state.PauseTiming(); // closing is not opening
        objects = 0;
        for (const zreport::BandLayout& b : window->document().layout().bands)
            objects += int(b.objects.size());
        window.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
}
BENCHMARK(BM_OpenDesigner)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    return runScreenBenchmarks(argc, argv);
}
