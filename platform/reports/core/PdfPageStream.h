#pragma once
// A PDF written page by page as pages come: each page is painted and may
// be dropped at once, so a long report needs the memory of one page.
// The file opens with the first page's paper. It is written beside the
// target and put in place by finish(); a stream dropped unfinished
// (cancelled) leaves nothing. The outline becomes the PDF's bookmarks
// (PdfOutline.h).
#include "reports/core/ExportTarget.h"
#include "reports/core/Exporter.h"
#include "reports/core/Outline.h"
#include "reports/core/PagePainter.h"
#include "reports/core/PdfExporter.h"

#include <QPainter>
#include <QPdfWriter>
#include <memory>
#include <vector>

namespace zreport {

class PdfPageStream {
public:
    PdfPageStream(PdfExporter::Settings settings, QString path);
    ~PdfPageStream();
    PdfPageStream(const PdfPageStream&) = delete;
    PdfPageStream& operator=(const PdfPageStream&) = delete;

    void add(const PreparedPage& page);
    // Closes the file with `outline` as its bookmarks; fails when no page
    // came or the file could not be written.
    ExportResult finish(const std::vector<OutlineEntry>& outline = {});

private:
    bool open(const PageSetup& setup);

    const PdfExporter::Settings settings_;
    ExportTarget target_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    PagePainter pagePainter_;
    std::vector<double> pageHeightsPt_; // where bookmarks measure from
    int pages_ = 0;
    bool failed_ = false;
};

} // namespace zreport
