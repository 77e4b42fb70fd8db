#pragma once
// The peak resident memory of a stretch of work, from the kernel's own
// high-water mark: reset when the stretch starts (clear_refs), read when it
// ends, less what the process held at the start.
namespace bench {

class PeakMemory {
public:
    PeakMemory(); // starts the stretch
    // MiB above the resident size at the start.
    double peakMiB() const;

private:
    double startKiB_ = 0.0;
};

} // namespace bench
