#pragma once
// Progress of a preparation and the way to cancel it. The page count is
// not known until the last record has printed, so the engine calls
// step(pages made, records done, records in all) as each page is made;
// the caller's callback shows them and answers false to stop.
#include "reports/core/StoppableProgress.h"

namespace zreport {

class PrepareProgress : public StoppableProgress<int, int, int> {
public:
    using StoppableProgress::StoppableProgress;
};

} // namespace zreport
