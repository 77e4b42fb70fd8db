#pragma once
// Bookmarks (/Outlines) for a PDF that QPdfWriter has finished, since it
// cannot write them: one bookmark per outline entry, each opening its page
// at the height where the block starts, added as an incremental update at
// the end of the file (PDF-OUTLINE.md). The update is compressed and
// written as it is laid out: it holds neither the outline nor its text
// whole, whatever the number of entries.
#include "reports/core/Outline.h"
#include "reports/core/PageHeights.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace zreport {

class PdfOutline {
public:
    // Adds `outline` to the PDF at `path`, whose pages are `pageHeightsPt`
    // high, in order. False, with the file left as it was, when the file
    // is not a PDF of that many pages as QPdfWriter writes it, an entry
    // names a page it lacks, or the file cannot be written.
    static bool append(const QString& path, const OutlineEntries& outline, const PageHeights& pageHeightsPt);
    static bool append(const QString& path, const std::vector<OutlineEntry>& outline, const PageHeights& pageHeightsPt)
    {
        return append(path, OutlineList(outline), pageHeightsPt);
    }

    // A PDF text string: UTF-16BE after its byte-order mark, written in hex
    // so that no character needs escaping.
    static QByteArray textString(const QString& text);
};

} // namespace zreport
