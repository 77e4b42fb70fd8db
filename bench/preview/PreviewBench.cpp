// The preview's find and the saved pages over the parameter listing of a
// company of 10 000 records (3 334 pages): the first hit of a text that
// only the last page holds, painted with its page as the preview shows it;
// every hit of a text on every page counted; the pages saved to a file and
// loaded back.
#include "appserver/AppServer.h"
#include "appserver/LoadGenerator.h"
#include "bench/support/GeneratedListing.h"
#include "components/Application.h"
#include "components/Connection.h"
#include "data/DNmECoPr.h"
#include "data/DNmECoPrReporte.h"
#include "reports/core/PageArchive.h"
#include "reports/core/PagePainter.h"
#include "reports/core/PageSearch.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

struct Setup {
    GeneratedListing listing{10000, 1000};
    zreport::PreparedReport pages;
    QString lastPageText; // a text printed on the last page only
    Setup()
    {
        pages = listing.dtm.DtmNmECoPrReporte->prepararListado();
        // The account of the last block: every account is its own.
        for (const zreport::PreparedItem& item : pages.pages.back().items)
            if (item.name == QStringLiteral("MemoDato19"))
                lastPageText = item.text;
    }
    static Setup& get()
    {
        static Setup s;
        return s;
    }
};

void BM_FindFirstHitOnScreen(benchmark::State& state)
{
    const Setup& s = Setup::get();
    // The preview's page at 100 % on a 96 dpi screen.
    const QSizeF mm = s.pages.pages.front().setup.sizeMm();
    QImage screen(int(mm.width() / 25.4 * 96), int(mm.height() / 25.4 * 96), QImage::Format_RGB32);
    screen.setDotsPerMeterX(3780);
    screen.setDotsPerMeterY(3780);
    int page = -1;
    for (auto _ : state) {
        const zreport::PageSearch search(s.pages, s.lastPageText);
        const std::optional<zreport::SearchHit> hit = search.firstFrom(0);
        if (!hit) {
            state.SkipWithError("no hit");
            return;
        }
        page = hit->page;
        screen.fill(Qt::white);
        QPainter p(&screen);
        zreport::PagePainter().paintPage(s.pages, hit->page, p);
        p.fillRect(zreport::hitRectMm(s.pages.pages[std::size_t(page)].items[std::size_t(hit->item)], *hit),
                   QColor(255, 230, 0, 100));
    }
    state.counters["page"] = page + 1;
    state.counters["pages"] = s.pages.pageCount();
}
BENCHMARK(BM_FindFirstHitOnScreen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FindCountAllHits(benchmark::State& state)
{
    const Setup& s = Setup::get();
    std::size_t hits = 0;
    for (auto _ : state) {
        hits = zreport::PageSearch(s.pages, QStringLiteral("nomina")).allHits().size();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_FindCountAllHits)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SavePages(benchmark::State& state)
{
    const Setup& s = Setup::get();
    const QString path = s.listing.dir.filePath(QStringLiteral("saved.zpg"));
    for (auto _ : state) {
        QString error;
        if (!zreport::PageArchive::save(s.pages, QStringLiteral("Listado"), path, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
    }
    state.counters["file_MiB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    state.counters["bytes_per_page"] = double(QFileInfo(path).size()) / s.pages.pageCount();
}
BENCHMARK(BM_SavePages)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LoadPages(benchmark::State& state)
{
    const Setup& s = Setup::get();
    const QString path = s.listing.dir.filePath(QStringLiteral("load.zpg"));
    QString error;
    if (!zreport::PageArchive::save(s.pages, QStringLiteral("Listado"), path, &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    int loadedPages = 0;
    for (auto _ : state) {
        const zreport::PageArchive::Loaded loaded = zreport::PageArchive::load(path);
        if (!loaded.ok) {
            state.SkipWithError(loaded.error.toUtf8().constData());
            return;
        }
        loadedPages = loaded.report.pageCount();
    }
    state.counters["pages"] = loadedPages;
}
BENCHMARK(BM_LoadPages)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
