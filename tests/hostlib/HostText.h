#pragma once
// What the small host programs share: the load's texts as a host without
// wide-string support makes them, and the one line a failed step writes.
#include <cstdio>
#include <string>

namespace hostlib {

// ASCII text (or Latin-1) as zero-terminated UTF-16.
inline std::u16string utf16(const char* s)
{
    std::u16string out;
    for (; s && *s; ++s)
        out.push_back(char16_t(static_cast<unsigned char>(*s)));
    return out;
}

// Says which step of `host` failed; the exit code of a failed run.
inline int fail(const char* host, const char* what)
{
    std::fprintf(stderr, "%s: %s\n", host, what);
    return 1;
}

} // namespace hostlib
