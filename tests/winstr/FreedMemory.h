#pragma once
// Whether a heap block has been given back, as far as the build can tell:
// under AddressSanitizer a freed block stays poisoned (quarantined) for a
// while, so a test can ask without touching it. Other builds cannot tell;
// the sanitizer run of the suite is the one that checks frees.
#if defined(__SANITIZE_ADDRESS__)
#define ZORVIK_SEES_FREES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORVIK_SEES_FREES 1
#endif
#endif

#ifdef ZORVIK_SEES_FREES
#include <sanitizer/asan_interface.h>
#endif

namespace zorvik::test {

#ifdef ZORVIK_SEES_FREES
inline constexpr bool kSeesFrees = true;
inline bool isFreed(const void* p)
{
    return __asan_address_is_poisoned(p) != 0;
}
#else
inline constexpr bool kSeesFrees = false;
inline bool isFreed(const void*)
{
    return false;
}
#endif

} // namespace zorvik::test

// Checks that p was freed when the build can see it; a no-op otherwise.
#define EXPECT_FREED(p)                                                                                                \
    do {                                                                                                               \
        if constexpr (::zorvik::test::kSeesFrees) {                                                                    \
            EXPECT_TRUE(::zorvik::test::isFreed(p)) << "block still allocated";                                        \
        }                                                                                                              \
    } while (false)
