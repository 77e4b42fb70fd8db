#include "bench/reports/PeakMemory.h"

#include <malloc.h>

#include <fstream>
#include <string>

namespace bench {

namespace {

double statusKiB(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key + ":", 0) == 0)
            return std::stod(line.substr(key.size() + 1));
    }
    return 0.0;
}

} // namespace

PeakMemory::PeakMemory()
{
    malloc_trim(0);                                // what earlier work freed would hide this stretch's own use
    std::ofstream("/proc/self/clear_refs") << "5"; // the high-water mark falls to the resident size
    startKiB_ = statusKiB("VmRSS");
}

double PeakMemory::peakMiB() const
{
    return (statusKiB("VmHWM") - startKiB_) / 1024.0;
}

} // namespace bench
