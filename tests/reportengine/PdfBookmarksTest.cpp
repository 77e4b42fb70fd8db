// The outline of a report written into its PDF as bookmarks, by the PDF
// export of prepared pages and by the streaming preparation straight to
// PDF, read back as a reader finds it; and a preparation that shows its
// progress and may be cancelled.
#include "tests/reportengine/VectorSource.h"
#include "tests/support/PdfReadBack.h"

#include "reports/core/BandContext.h"
#include "reports/core/OutlineSpool.h"
#include "reports/core/PdfExporter.h"
#include "reports/core/PdfOutline.h"
#include "reports/core/Report.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace zreport;
using zorvik::test::Bookmark;
using zreport::test::VectorSource;

namespace {

// Titles a reader must see exactly: accents and eñes, the signs a PDF
// string escapes, a character beyond the 16-bit range.
const QStringList kTitles = {
    QStringLiteral("Seccional 01 Sede Popayán · 30 Gastos de Personal"),
    QStringLiteral("Empresa Compañía Ñandú S.A. · 11 Nómina"),
    QStringLiteral("Paréntesis (sin cerrar y \\barra"),
    QStringLiteral("ÁÉÍÓÚ üñ ¿Qué? ¡Sí! €"),
    QString::fromUtf8("Símbolo \xF0\x9F\x93\x84 fuera del plano básico"),
    QStringLiteral("Registro 6"),
    QStringLiteral("Registro 7"),
};

// One block of 100 mm per row (two to a Letter page), named in the outline
// by the row's title.
struct TitledListing {
    // The number of titles sets the number of pages. The orientation changes the page height, from
    // which the bookmark places are worked out.
    explicit TitledListing(const QStringList& titles, QPageLayout::Orientation orientation = QPageLayout::Portrait)
    {
        QList<QVariantList> rows;
        for (const QString& t : titles)
            rows << QVariantList{t};
        data = std::make_unique<VectorSource>(QStringList{QStringLiteral("TITULO")}, rows);
        ReportDefinition& d = report.definition();
        d.name = QStringLiteral("Listado");
        d.page.orientation = orientation;
        // The definition gets a plain pointer to the rows, so the source must outlive the report;
        // data is declared before report and is therefore destroyed after it.
        d.addDataSet(QStringLiteral("Q"), data.get());
        Band block;
        block.name = QStringLiteral("Data");
        block.kind = BandKind::MasterData;
        // A Letter page on its side is 215.9 mm high: blocks of 60 mm go three to a page where 100
        // mm would leave one. The seven titles then fill three pages, and four when upright.
        block.heightMm = orientation == QPageLayout::Portrait ? 100 : 60;
        block.dataSet = QStringLiteral("Q");
        block.objects.push_back(
            textObject(QStringLiteral("Titulo"), QRectF(0, 5, 150, 6), QStringLiteral("[Q.\"TITULO\"]"), FontSpec{}));
        // Runs before each block is printed and reads the title of the current row, so each
        // printed row gets its own outline entry.
        block.beforePrint = [](BandContext& c) {
            c.setOutlineEntry(c.fieldText(QStringLiteral("Q"), QStringLiteral("TITULO")));
        };
        d.addBand(std::move(block));
    }
    std::unique_ptr<VectorSource> data;
    Report report{nullptr, QStringLiteral("RptListado")};
};

double pageHeightPt(const PageSetup& setup)
{
    // The full sheet, margins included, because PDF places are measured from the edge of the
    // paper.
    return setup.pageLayout().fullRect(QPageLayout::Point).height();
}

void expectBookmarksOfOutline(const QString& pdf, const PreparedReport& prepared)
{
    // Compares the bookmarks read from the file with the outline entry by entry, so order counts
    // as well as content. The size check must come first, since the loop indexes both lists.
    const std::vector<Bookmark> marks = zorvik::test::bookmarksOf(pdf);
    ASSERT_EQ(marks.size(), prepared.outline.size());
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const OutlineEntry& e = prepared.outline[i];
        SCOPED_TRACE(e.title.toStdString());
        EXPECT_EQ(marks[i].title, e.title);
        // Outline pages count from 0 and the bookmarks read back count from 1.
        EXPECT_EQ(marks[i].page, e.page + 1);
        // PDF measures upwards from the foot of the page and the outline downwards from its top,
        // in mm. On a page 792 points high an entry at 10 mm lies at 792 - 28.35 = 763.65.
        EXPECT_NEAR(marks[i].top, pageHeightPt(prepared.pages[std::size_t(e.page)].setup) - e.topMm * 72.0 / 25.4,
                    0.01);
        // The outline is flat, so no bookmark may have others under it.
        EXPECT_EQ(marks[i].kids, 0);
    }
}

TEST(PdfBookmarks, bothPdfPathsWriteTheOutlineWithItsTitlesAndPlaces)
{
    for (const QPageLayout::Orientation orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        SCOPED_TRACE(orientation == QPageLayout::Portrait ? "portrait" : "landscape");
        TitledListing listing(kTitles, orientation);
        const PreparedReport& prepared = listing.report.prepareReport();
        ASSERT_EQ(prepared.outline.size(), std::size_t(kTitles.size()));
        // Several pages are needed for a wrong page number or height to show.
        ASSERT_GE(prepared.pageCount(), 3);
        const QTemporaryDir dir;
        const QString exported = dir.filePath(QStringLiteral("exportado.pdf"));
        const QString streamed = dir.filePath(QStringLiteral("preparado.pdf"));
        const PdfExporter pdf;
        ASSERT_TRUE(pdf.exportReport(prepared, exported).ok);
        ASSERT_TRUE(listing.report.prepareToPdf(pdf, streamed).ok);
        for (const QString& file : {exported, streamed}) {
            SCOPED_TRACE(file.toStdString());
            // Both files are held against the same outline, so the two ways of writing must agree
            // with each other as well.
            expectBookmarksOfOutline(file, prepared);
            zorvik::test::expectSoundPdf(file);
            EXPECT_EQ(zorvik::test::pagesRendered(file), prepared.pageCount());
        }
    }
}

TEST(PdfBookmarks, aReportWithoutOutlineIsLeftAsQPdfWriterWroteIt)
{
    TitledListing listing({QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres")});
    // Without this handler no block names itself, which leaves the outline empty while the pages
    // stay the same.
    listing.report.definition().band(QStringLiteral("Data"))->beforePrint = nullptr;
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sin-indice.pdf"));
    ASSERT_TRUE(listing.report.prepareToPdf(PdfExporter(), path).ok);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Bookmarks added as an update behind the finished file would bring a second end marker.
    EXPECT_EQ(bytes.count("%%EOF"), 1) << "no update after the file's own end";
    EXPECT_FALSE(bytes.contains("/Outlines"));
    EXPECT_TRUE(zorvik::test::bookmarksOf(path).empty());
}

TEST(PdfBookmarks, aFileItCannotReadIsRefusedAndLeftUntouched)
{
    TitledListing listing({QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres")});
    const PreparedReport& prepared = listing.report.prepareReport();
    const QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("listado.pdf"));
    // Exported with an empty outline, so the file has no bookmarks yet and can still take them at
    // the end of the test.
    ASSERT_TRUE(PdfExporter().exportReport(PreparedReport{prepared.pages, {}}, pdf).ok);
    const QString text = dir.filePath(QStringLiteral("texto.pdf"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Ends like a PDF, with startxref and an end marker, so looking at the tail alone is not
        // enough to refuse it.
        f.write("no es un PDF\nstartxref\n12\n%%EOF\n");
    }
    const std::vector<double> heights(std::size_t(prepared.pageCount()), 792.0);
    // Pages count from 0, so the page count itself is the first number past the end: three titles
    // fill two pages, and this entry names page 2.
    const std::vector<OutlineEntry> beyond{{QStringLiteral("fuera"), prepared.pageCount(), 0.0}};
    struct Case {
        const char* what;
        QString path;
        std::vector<OutlineEntry> outline;
        std::vector<double> heights;
    } const cases[] = {
        {"not a PDF", text, prepared.outline, heights},
        {"another page count", pdf, prepared.outline, std::vector<double>(heights.size() + 1, 792.0)},
        {"an entry past the last page", pdf, beyond, heights},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile f(c.path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The bytes are kept so that a refusal can be shown to have changed nothing, not even the
        // file's length.
        const QByteArray before = f.readAll();
        f.close();
        EXPECT_FALSE(PdfOutline::append(c.path, c.outline, c.heights));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
    // Once updated, a file is not the one QPdfWriter wrote: a second outline is refused.
    ASSERT_TRUE(PdfOutline::append(pdf, prepared.outline, heights));
    // Two appends with the same arguments: the first succeeds, the second must return false and
    // leave the bookmarks of the first as they are.
    EXPECT_FALSE(PdfOutline::append(pdf, prepared.outline, heights));
    zorvik::test::expectSoundPdf(pdf);
    EXPECT_EQ(zorvik::test::bookmarksOf(pdf).size(), prepared.outline.size());
}

// The outline of a report streamed to PDF waits in a file until the last
// page: every pass over it gives back the entries as they came, and a
// spool that has no file says so rather than lose entries.
TEST(OutlineSpool, givesBackEveryEntryOnEveryPassAndTellsWhenItCannotKeepThem)
{
    const QTemporaryDir dir;
    struct Case {
        const char* what;
        QString folder;
        bool kept;
    } const cases[] = {
        {"in a folder that takes it", dir.path(), true},
        {"in a folder that does not exist", dir.filePath(QStringLiteral("falta/aqui")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutlineSpool spool(c.folder);
        std::vector<OutlineEntry> added;
        for (int i = 0; i < kTitles.size(); ++i) {
            // Two entries to a page, 12.5 mm apart: the seventh is on page 3 at 75 mm. These
            // heights are exact in binary, so they can be compared without a tolerance.
            added.push_back({kTitles[i], i / 2, 12.5 * i});
            spool.add(added.back());
        }
        // The entries are counted even when none could be kept, so size alone does not tell
        // whether they can be read back; failed and the result of forEach do.
        EXPECT_EQ(spool.size(), added.size());
        EXPECT_EQ(spool.failed(), !c.kept);
        // A second pass shows that reading starts again from the first entry and does not use the
        // entries up.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<OutlineEntry> read;
            EXPECT_EQ(spool.forEach([&](const OutlineEntry& e) { read.push_back(e); }), c.kept);
            if (!c.kept)
                continue;
            ASSERT_EQ(read.size(), added.size());
            for (std::size_t i = 0; i < read.size(); ++i) {
                EXPECT_EQ(read[i].title, added[i].title);
                EXPECT_EQ(read[i].page, added[i].page);
                EXPECT_EQ(read[i].topMm, added[i].topMm);
            }
        }
    }
}

// Where a bookmark measures from: each page's own height, kept as runs of
// pages of one paper.
TEST(PageHeights, givesEachPageItsOwnHeightAcrossRunsOfOnePaper)
{
    // The last case returns to 792 after a run of 612: the lookup must go by the page's position
    // and not merge runs that merely share a height.
    const std::vector<double> cases[] = {
        {792.0},
        {792.0, 792.0, 792.0},
        {792.0, 612.0},
        {792.0, 792.0, 612.0, 612.0, 612.0, 792.0, 1008.0, 1008.0},
    };
    for (const std::vector<double>& heights : cases) {
        SCOPED_TRACE(heights.size());
        PageHeights added;
        for (const double h : heights)
            added.add(h);
        // Heights added one at a time and heights given all at once must build the same table.
        for (const PageHeights& kept : {added, PageHeights(heights)}) {
            ASSERT_EQ(kept.size(), int(heights.size()));
            for (int page = 0; page < kept.size(); ++page)
                EXPECT_EQ(kept.at(page), heights[std::size_t(page)]) << "page " << page;
        }
    }
}

// A listing of tens of thousands of records names as many blocks: each
// stays a bookmark, in its place, past what a 16-bit index counts.
TEST(PdfBookmarks, anOutlineOfMoreEntriesThanA16BitIndexKeepsEveryBookmark)
{
    TitledListing listing({QStringLiteral("uno")});
    const PreparedReport& prepared = listing.report.prepareReport();
    const QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("largo.pdf"));
    ASSERT_TRUE(PdfExporter().exportReport(PreparedReport{prepared.pages, {}}, pdf).ok);
    std::vector<OutlineEntry> outline;
    // 70000 entries go past 65535. All lie on the single page, with heights that repeat from 0 to
    // 199 mm.
    for (int i = 0; i < 70000; ++i)
        outline.push_back({QStringLiteral("Registro %1").arg(i + 1), 0, double(i % 200)});
    const double height = pageHeightPt(prepared.pages.front().setup);
    ASSERT_TRUE(PdfOutline::append(pdf, outline, std::vector<double>{height}));
    zorvik::test::expectSoundPdf(pdf);
    const std::vector<Bookmark> marks = zorvik::test::bookmarksOf(pdf);
    ASSERT_EQ(marks.size(), outline.size());
    // A second reader, Poppler, must find the same number of titles.
    const QStringList poppler = zorvik::test::popplerBookmarkTitles(pdf);
    ASSERT_EQ(std::size_t(poppler.size()), outline.size());
    // The first entry, the last a 16-bit index can name, the one after it, and the very last. An
    // index that wrapped would give "Registro 1" at 65536 instead of "Registro 65537".
    for (const std::size_t i : {std::size_t(0), std::size_t(65535), std::size_t(65536), outline.size() - 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(marks[i].title, outline[i].title);
        EXPECT_EQ(poppler[qsizetype(i)], outline[i].title);
        EXPECT_EQ(marks[i].page, 1);
        EXPECT_NEAR(marks[i].top, height - outline[i].topMm * 72.0 / 25.4, 0.01);
    }
}

TEST(PreparationProgress, countsPagesAndRecordsAndACancelLeavesNoPages)
{
    QStringList titles;
    for (int i = 1; i <= 9; ++i)
        titles << QStringLiteral("Registro %1").arg(i);
    TitledListing listing(titles); // two blocks a page: five pages
    struct Step {
        int pages, records, total;
        bool operator==(const Step&) const = default;
    };
    struct Case {
        const char* what;
        int cancelAtPage; // 0: never
        // The records seen grow by two a page and end at 9, because the fifth page holds a single
        // block.
        std::vector<Step> seen;
        int pagesKept;
    } const cases[] = {
        {"left to run", 0, {{1, 2, 9}, {2, 4, 9}, {3, 6, 9}, {4, 8, 9}, {5, 9, 9}}, 5},
        {"cancelled on the third page", 3, {{1, 2, 9}, {2, 4, 9}, {3, 6, 9}}, 0},
        {"cancelled on the last page", 5, {{1, 2, 9}, {2, 4, 9}, {3, 6, 9}, {4, 8, 9}, {5, 9, 9}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        listing.report.prepareReport(); // pages of an earlier run, which go either way
        std::vector<Step> seen;
        PrepareProgress progress([&](int pages, int records, int total) {
            seen.push_back({pages, records, total});
            // Returning false cancels. Pages are reported from 1, so a cancelAtPage of 0 never
            // matches.
            return pages != c.cancelAtPage;
        });
        const PreparedReport& prepared = listing.report.prepareReport(&progress);
        EXPECT_TRUE(seen == c.seen);
        EXPECT_EQ(progress.cancelled(), c.cancelAtPage != 0);
        EXPECT_EQ(prepared.pageCount(), c.pagesKept);
        EXPECT_EQ(prepared.outline.size(), c.pagesKept ? titles.size() : 0u) << "no outline of pages not kept";
        // The result refers to the report's own pages, so after a cancel the report itself holds
        // none either, not those of the earlier run.
        EXPECT_EQ(&prepared, &listing.report.preparedReport());
    }
}

} // namespace
