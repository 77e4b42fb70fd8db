/*
 * Manages text blocks that carry a reference count and a length in front of their characters. A
 * new string starts with one reference; adding and releasing change the count atomically, and the
 * release that takes it from 1 to 0 gives the block back to the host heap. Null and negative
 * counts are turned away before any change, so a constant's header is never written.
 */
#include "winstr/RuntimeString.h"

#include "winstr/HostHeap.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace zorvik::winstr {

namespace {

static_assert(sizeof(RuntimeStringHeader) == 8, "the header is two 32-bit fields");

RuntimeStringHeader* headerOf(const char16_t* s) noexcept
{
    return reinterpret_cast<RuntimeStringHeader*>(reinterpret_cast<std::byte*>(const_cast<char16_t*>(s)) -
                                                  sizeof(RuntimeStringHeader));
}

// The count may be touched from any thread that holds a reference, as the
// runtime allows; the header is 4-aligned as atomic_ref requires.
std::atomic_ref<qint32> countOf(const char16_t* s) noexcept
{
    return std::atomic_ref<qint32>(headerOf(s)->refCount);
}

// A constant's count never changes, so telling one apart needs no ordering.
bool isCounted(const char16_t* s) noexcept
{
    return s && countOf(s).load(std::memory_order_relaxed) >= 0;
}

} // namespace

char16_t* newRuntimeString(QStringView text)
{
    if (text.isEmpty())
        return nullptr;
    if (text.size() > std::numeric_limits<qint32>::max())
        throw std::length_error("runtime string length out of range");
    const auto count = static_cast<std::size_t>(text.size());

    // For "ab" this is 8 + 3 * 2 = 14 bytes, terminator included.
    void* block = hostHeapAllocate(sizeof(RuntimeStringHeader) + (count + 1) * sizeof(char16_t));
    auto* header = new (block) RuntimeStringHeader{1, static_cast<qint32>(count)};
    auto* chars = reinterpret_cast<char16_t*>(header + 1);
    std::memcpy(chars, text.utf16(), count * sizeof(char16_t));
    chars[count] = u'\0';
    return chars;
}

void runtimeStringAddRef(char16_t* s) noexcept
{
    // Relaxed order is enough because the caller must already hold a reference, which keeps the
    // block alive meanwhile.
    if (isCounted(s))
        countOf(s).fetch_add(1, std::memory_order_relaxed);
}

void runtimeStringRelease(char16_t* s) noexcept
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    // The acquire-release order makes the other holders' earlier use of the block complete before
    // it is freed.
    if (isCounted(s) && countOf(s).fetch_sub(1, std::memory_order_acq_rel) == 1)
        hostHeapFree(headerOf(s));
}

qint32 runtimeStringRefCount(const char16_t* s) noexcept
{
    // A snapshot: other threads may change the count as soon as it is read.
    return s ? countOf(s).load(std::memory_order_relaxed) : 0;
}

qint32 runtimeStringLength(const char16_t* s) noexcept
{
    return s ? headerOf(s)->length : 0;
}

QString runtimeStringToQString(const char16_t* s)
{
    if (!s)
        return {};
    return QStringView(s, runtimeStringLength(s)).toString();
}

} // namespace zorvik::winstr
