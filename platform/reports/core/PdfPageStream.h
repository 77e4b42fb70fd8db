#pragma once
// A PDF written page by page as pages come: each page is painted and may
// be dropped at once, so a long report needs the memory of one page.
// The file opens with the first page's paper. It is written beside the
// target and put in place by finish(); a stream dropped unfinished
// (cancelled) leaves nothing. The outline becomes the PDF's bookmarks
// (PdfOutline.h); entries that come with the pages wait in a file beside
// the target, so that memory stays flat however many blocks are named.
#include "reports/core/ExportTarget.h"
#include "reports/core/Exporter.h"
#include "reports/core/Outline.h"
#include "reports/core/OutlineSpool.h"
#include "reports/core/PageHeights.h"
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
    // An entry of the outline of the pages added and to come.
    void addOutlineEntry(const OutlineEntry& entry);
    // Closes the file with the entries added as its bookmarks; fails when
    // no page came or the file could not be written.
    ExportResult finish();
    // The same with `outline` as the bookmarks (none may have been added).
    ExportResult finish(const OutlineEntries& outline);

private:
    bool open(const PageSetup& setup);

    const PdfExporter::Settings settings_;
    ExportTarget target_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    PagePainter pagePainter_;
    PageHeights pageHeightsPt_;           // where bookmarks measure from
    std::unique_ptr<OutlineSpool> spool_; // made with the first entry
    int pages_ = 0;
    bool failed_ = false;
};

} // namespace zreport
