#pragma once
// Bookmarks (/Outlines) for a PDF that QPdfWriter has finished, since it
// cannot write them: one bookmark per outline entry, each opening its page
// at the height where the block starts, added as an incremental update at
// the end of the file (PDF-OUTLINE.md).
#include "reports/core/Outline.h"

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
    static bool append(const QString& path, const std::vector<OutlineEntry>& outline,
                       const std::vector<double>& pageHeightsPt);

    // A PDF text string: UTF-16BE after its byte-order mark, written in hex
    // so that no character needs escaping.
    static QByteArray textString(const QString& text);
};

} // namespace zreport
