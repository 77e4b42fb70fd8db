// Every export writes beside its target and puts the file in place only
// when complete: the progress sees each page, and a cancelled export
// leaves neither the file nor its temporary one.
#include "reports/core/CsvExporter.h"
#include "reports/core/HtmlExporter.h"
#include "reports/core/ImageExporter.h"
#include "reports/core/PdfExporter.h"
#include "reports/core/RtfExporter.h"
#include "reports/core/TextExporter.h"
#include "reports/view/PreviewWindow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <memory>

using namespace zreport;

namespace {

// Gives each page one item with its own caption, "Página 1" for p = 0. The text and its lines are
// filled in by hand because no preparation runs here to do it.
PreparedReport pages(int count)
{
    PreparedReport report;
    for (int p = 0; p < count; ++p) {
        PreparedPage page;
        PreparedItem item;
        item.rectMm = QRectF(20, 20, 80, 10);
        item.text = QStringLiteral("Página %1").arg(p + 1);
        item.lines = {item.text};
        page.items.push_back(item);
        report.pages.push_back(page);
    }
    return report;
}

// The name ends up in the test's own name, so gtest needs it unique and made of letters, digits or
// underscores. gtest copies its parameters; the shared pointer lets the copies use one exporter.
struct Format {
    const char* name;
    std::shared_ptr<const Exporter> exporter;
};

class ExportProgressTest : public ::testing::TestWithParam<Format> {
protected:
    // gtest builds a new fixture for each test, so each one starts with an empty folder, removed
    // again with the fixture.
    QTemporaryDir dir;
    QString target() const { return dir.filePath(QStringLiteral("listado.") + GetParam().exporter->defaultSuffix()); }
    // Hidden files are listed too, so a temporary file named with a leading dot would not be
    // missed. The names come back sorted, which the comparison with a sorted list relies on.
    QStringList folder() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_P(ExportProgressTest, completedExportSawEveryPageAndLeftOnlyItsFiles)
{
    const PreparedReport report = pages(5);
    std::vector<int> seen;
    ExportProgress progress([&seen](int page, int total) {
        EXPECT_EQ(total, 5);
        seen.push_back(page);
        // True lets the export go on; the next test returns false to cancel it.
        return true;
    });
    const ExportResult result = GetParam().exporter->exportReport(report, target(), progress);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
    // The result holds a list of files, so the folder is compared with all of their names and not
    // with the target alone.
    QStringList written;
    for (const QString& file : result.files)
        written << QFileInfo(file).fileName();
    written.sort();
    EXPECT_EQ(folder(), written) << "no temporary file stays";
    for (const QString& file : result.files)
        EXPECT_GT(QFileInfo(file).size(), 0) << file.toStdString();
}

TEST_P(ExportProgressTest, cancelLeavesNoFileAndKeepsTheOldOne)
{
    const PreparedReport report = pages(5);
    for (const bool oldFile : {false, true}) {
        SCOPED_TRACE(oldFile ? "over an older export" : "new file");
        // Both rounds share one folder. The list is a copy of the names, so removing files does
        // not disturb the loop.
        for (const QString& f : folder())
            QFile::remove(dir.filePath(f));
        if (oldFile) {
            // The file closes at the end of this block, so its text is on disk before the export
            // starts.
            QFile old(target());
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("anterior");
        }
        int last = 0;
        ExportProgress progress([&last](int page, int) {
            last = page;
            return page < 3; // Cancel pressed while page 3 is shown
        });
        const ExportResult result = GetParam().exporter->exportReport(report, target(), progress);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.cancelled);
        EXPECT_EQ(last, 3) << "nothing more is asked once cancelled";
        // The exact list rules out a temporary file in both rounds, and a partial target in the
        // first.
        EXPECT_EQ(folder(), oldFile ? QStringList{QFileInfo(target()).fileName()} : QStringList{});
        if (oldFile) {
            // The name alone would not show whether the older export had been overwritten, so its
            // text is read back.
            QFile old(target());
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), QByteArray("anterior"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportProgressTest,
                         ::testing::Values(Format{"Pdf", std::make_shared<PdfExporter>()},
                                           Format{"Imagen", std::make_shared<ImageExporter>()},
                                           Format{"Rtf", std::make_shared<RtfExporter>()},
                                           Format{"Texto", std::make_shared<TextExporter>()},
                                           Format{"Html", std::make_shared<HtmlExporter>()},
                                           Format{"Csv", std::make_shared<CsvExporter>()}),
                         [](const auto& info) { return std::string(info.param.name); });

// A print cancelled from its progress stops at once and drops the job;
// one left to run sees every page of the range.
TEST(PrintProgress, cancelDropsTheJobAndARangeCountsItsPages)
{
    QTemporaryDir dir;
    PreviewWindow window;
    window.setReport(pages(6), QStringLiteral("Listado"));
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "whole range");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Each round has its own file name, so a file left by one cannot answer for the other.
        printer.setOutputFileName(dir.filePath(cancel ? QStringLiteral("c.pdf") : QStringLiteral("r.pdf")));
        // Both ends count: 5 - 2 + 1 = 4 pages, which is the total expected although the report
        // has six.
        printer.setFromTo(2, 5);
        std::vector<int> seen;
        ExportProgress progress([&](int page, int total) {
            EXPECT_EQ(total, 4);
            seen.push_back(page);
            // The page is counted within the range, from 1. When cancelling, page 1 gives true and
            // page 2 false, so the list ends at {1, 2}.
            return !cancel || page < 2;
        });
        window.printOn(printer, &progress);
        EXPECT_EQ(seen, (cancel ? std::vector<int>{1, 2} : std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(QFile::exists(printer.outputFileName()), !cancel) << "a cancelled print leaves no file";
    }
}

} // namespace
