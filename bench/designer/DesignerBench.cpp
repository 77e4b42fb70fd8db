// The designer opened on the parameter listing's definition, as the
// preview's edit command opens it: the window built over the listing's
// layout (with the fields of its datasets to insert) and painted once,
// sheet, rulers, tree and properties.
#include "bench/support/GeneratedListing.h"
#include "bench/support/ScreenBenchMain.h"
#include "data/DNmECoPrReporte.h"
#include "reports/core/Report.h"
#include "reports/designer/DesignDocument.h"
#include "reports/designer/DesignerWindow.h"

#include <benchmark/benchmark.h>

#include <QPixmap>
#include <memory>

namespace {

struct Setup {
    GeneratedListing listing{100, 100};                           // the designer reads no record
    Setup() { listing.dtm.DtmNmECoPrReporte->prepararListado(); } // as the preview has it
    static Setup& get()
    {
        static Setup s;
        return s;
    }
};

void BM_OpenDesigner(benchmark::State& state)
{
    const zreport::ReportDefinition& definition =
        Setup::get().listing.dtm.DtmNmECoPrReporte->frxRptNmEcopr->definition();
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
