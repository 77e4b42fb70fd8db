#pragma once
// Progress of a long export, page by page, and the way to cancel it. The
// engine calls step(pages done, pages in all) as each page is written; the
// caller's callback shows the count and answers false to stop.
#include "reports/core/StoppableProgress.h"

namespace zreport {

class ExportProgress : public StoppableProgress<int, int> {
public:
    using StoppableProgress::StoppableProgress;
};

} // namespace zreport
