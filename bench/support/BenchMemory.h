#pragma once
// Memory figures of one piece of work, for benchmark counters: the heap it
// leaves held (glibc's own count) and how far the resident size rose while
// it ran (the kernel's high-water mark, reset before).
#include <malloc.h>

#include <fstream>
#include <string>

namespace zorvik::bench {

inline double heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

inline double statusKiB(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string k = std::string(key) + ':';
    while (std::getline(in, line))
        if (line.rfind(k, 0) == 0)
            return std::stod(line.substr(k.size()));
    return 0;
}

// Runs `work` and returns {bytes still held after it, MiB the resident
// size rose at its peak}.
template <class Work>
std::pair<double, double> measureMemory(Work&& work)
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from now
    const double rssBefore = statusKiB("VmRSS");
    const double heapBefore = heapInUse();
    work();
    const double held = heapInUse() - heapBefore;
    const double peakMiB = (statusKiB("VmHWM") - rssBefore) / 1024.0;
    return {held, peakMiB};
}

} // namespace zorvik::bench
