#pragma once
// One page read of the load, as a user of the screen causes it: the
// company's records read again into the packet kept for them (as the
// screen's dataset reads into its own), then the names of the records the
// page shows, one record at a time as the grid paints them.
#include "apps/zload/LookupReader.h"

#include <vector>

namespace zload {

// The company's records as the screen's dataset asks for them.
void readCompanyRecords(zorvik::RemoteServer& server, int company, zorvik::DataPacket& into);

// The names of the records [first, first + count) of `records` (fewer at its end).
std::vector<DisplayNames> readPageNames(LookupReader& lookups, const zorvik::DataPacket& records, int first, int count);

} // namespace zload
