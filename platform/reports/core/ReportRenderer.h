#pragma once
// The preparation pass: runs the bands of a definition over its data and
// yields pages of positioned items. Page header (and column header) open
// every page, the page footer closes it at the bottom margin; a data band
// that does not fit above the footer goes to a new page; the summary
// follows the last row.
#include "reports/core/PrepareProgress.h"
#include "reports/core/PreparedPage.h"
#include "reports/core/TextLayout.h"

#include <QDateTime>
#include <functional>
#include <optional>

namespace zreport {

class ReportDefinition;
class RunState;
struct Band;

class ReportRenderer {
public:
    explicit ReportRenderer(const ReportDefinition& definition);

    // Takes each page as soon as it is complete.
    using PageSink = std::function<void(PreparedPage&& page)>;
    // Takes each outline entry as its block is placed.
    using OutlineSink = std::function<void(OutlineEntry&& entry)>;

    // `started` is the date and time that [DATE] and [TIME] show.
    // `progress` hears of every page made; once it is cancelled no more
    // pages come and what came is incomplete (an empty report is returned).
    PreparedReport prepare(const QDateTime& started = QDateTime::currentDateTime(),
                           PrepareProgress* progress = nullptr) const;
    // The same pages, handed over one by one rather than kept: memory
    // stays that of one page whatever the page count. The outline of the
    // record blocks goes to `outline`, entry by entry, when one is given.
    void prepare(const PageSink& sink, const QDateTime& started = QDateTime::currentDateTime(),
                 const OutlineSink& outline = {}, PrepareProgress* progress = nullptr) const;

private:
    struct LaidOutBand {
        double heightMm = 0.0;
        std::vector<PreparedItem> items; // relative to the band's top left corner
        std::optional<QString> outlineEntry;
    };
    struct Cursor {
        const PageSink* sink = nullptr;
        const OutlineSink* outline = nullptr;
        PrepareProgress* progress = nullptr;
        int records = 0; // rows of the data band done, of `totalRecords`
        int totalRecords = 0;
        bool cancelled = false;
        PreparedPage page; // the one being filled
        int pageCount = 0;
        double y = 0.0; // page-absolute top of the next band
        bool dataOnPage = false;
    };

    LaidOutBand layout(RunState& state, const Band& band) const;
    void place(Cursor& cursor, const LaidOutBand& band) const;
    void startPage(RunState& state, Cursor& cursor) const;
    void endPage(RunState& state, Cursor& cursor) const;
    double footerTopMm(const RunState& state) const;
    // Runs the band's before-print step; false when the band is suppressed.
    bool beforePrint(RunState& state, Band& band) const;

    const ReportDefinition& definition_;
    TextLayout textLayout_;
};

} // namespace zreport
