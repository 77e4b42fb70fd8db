// The parameter listing to PDF as the print command writes it, over 1 000,
// 10 000 and 50 000 records of the demo company, and the raw baseline
// drawing the same sheet (RawListing): sqlite3 reading every text in one
// joined statement, QPainter on QPdfWriter. Each reports the peak memory of the
// export above what the process held before it, and the PDF's bytes a page.
#include "bench/reports/PeakMemory.h"
#include "bench/reports/RawListing.h"
#include "bench/support/ScreenBenchMain.h"

#include "appserver/AppServer.h"
#include "appserver/LoadGenerator.h"
#include "base/Ugnnorma.h"
#include "components/Application.h"
#include "data/DNmECoPr.h"
#include "data/DNmECoPrReporte.h"
#include "reports/core/Report.h"
#include "screen/TFrmNmECoPr.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

constexpr int kCompany = 1;

QString pdfPath()
{
    return QDir(qEnvironmentVariable("ZORVIK_DATA_DIR")).filePath(QStringLiteral("listing.pdf"));
}

// Company 1 of the demo database with `records` parameter records.
void fillCompany(int records)
{
    zorvik::ConnectionParams params;
    params.protocol = QStringLiteral("SQLite");
    params.server = appsrv::demoDatabaseFile();
    appsrv::generateLoad(params, appsrv::LoadSpec{kCompany, records, 100});
}

// The maintenance screen (not shown) on company 1, signed in as zlisting signs in.
struct OpenScreen {
    std::unique_ptr<TDtmNmECoPr> dtm;
    std::unique_ptr<TFrmNmECoPr> frm;

    OpenScreen()
    {
        const appsrv::DemoSignIn signIn = appsrv::demoSignIn();
        Ugnnorma::gStProtocolo = QStringLiteral("SQLite");
        Ugnnorma::gStParSrv.clear();
        Ugnnorma::gStParUsu = signIn.user;
        // A copy of its own: the sign-in wipes the global's characters in place.
        Ugnnorma::gStParPas = QString(signIn.password.constData(), signIn.password.size());
        Ugnnorma::gStParEmp = QString::number(kCompany);
        dtm = std::make_unique<TDtmNmECoPr>(&zorvik::Application::instance());
        frm = std::make_unique<TFrmNmECoPr>(*dtm, appsrv::createServer);
        frm->cmbEmpresa->setCurrentIndex(frm->cmbEmpresa->findData(kCompany));
    }
};

void report(benchmark::State& state, double peakMiB, int pages)
{
    state.counters["peak_MiB"] = peakMiB;
    state.counters["pages"] = pages;
    state.counters["bytes_per_page"] = pages > 0 ? double(QFileInfo(pdfPath()).size()) / pages : 0.0;
}

zreport::ExportResult exportMeasured(const OpenScreen& screen, double& peakMiB)
{
    const bench::PeakMemory memory;
    zreport::ExportResult r = screen.dtm->DtmNmECoPrReporte->exportarPdf(pdfPath());
    peakMiB = std::max(peakMiB, memory.peakMiB());
    return r;
}

int pagesOf(const OpenScreen& screen)
{
    return screen.dtm->DtmNmECoPrReporte->prepararListado().pageCount();
}

// The print command again on a screen that printed once. The dataset keeps
// the display names of the records read last only, so the listing has them
// calculated again as it reads the records, as on the first print.
void BM_ListingToPdf(benchmark::State& state)
{
    fillCompany(int(state.range(0)));
    const OpenScreen screen;
    double peak = 0.0;
    if (!exportMeasured(screen, peak).ok)
        state.SkipWithError("export failed");
    peak = 0.0;
    for (auto _ : state) {
        if (const zreport::ExportResult r = exportMeasured(screen, peak); !r.ok)
            state.SkipWithError(qPrintable(r.error));
    }
    report(state, peak, pagesOf(screen));
}

// The first print after the screen opened: the dataset calculates the
// display names of every record as the listing reads them.
void BM_ListingToPdfFirstPrint(benchmark::State& state)
{
    fillCompany(int(state.range(0)));
    std::optional<OpenScreen> screen;
    double peak = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        screen.reset();
        screen.emplace();
        state.ResumeTiming();
        if (const zreport::ExportResult r = exportMeasured(*screen, peak); !r.ok)
            state.SkipWithError(qPrintable(r.error));
    }
    report(state, peak, pagesOf(*screen));
}

void BM_RawListingToPdf(benchmark::State& state)
{
    fillCompany(int(state.range(0)));
    const OpenScreen screen; // for the sheet's definition only
    const bench::RawListing raw(screen.dtm->DtmNmECoPrReporte->frxRptNmEcopr->definition());
    const QString database = appsrv::demoDatabaseFile();
    double peak = 0.0;
    int pages = 0;
    for (auto _ : state) {
        const bench::PeakMemory memory;
        pages = raw.write(database, kCompany, pdfPath());
        peak = std::max(peak, memory.peakMiB());
        if (pages < 0)
            state.SkipWithError("raw listing failed");
    }
    report(state, peak, pages);
}

BENCHMARK(BM_ListingToPdf)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListingToPdfFirstPrint)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawListingToPdf)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runScreenBenchmarks(argc, argv);
}
