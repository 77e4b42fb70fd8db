#pragma once
// The one place where memory that crosses the host boundary is allocated and
// freed. The text forms of the host (COM wide strings, runtime strings) are
// raw blocks with a header in front of their characters, handed out as plain
// pointers, so they cannot be owned by a C++ object while the host holds
// them.
//
// Ownership contract: a block returned by hostHeapAllocate belongs to whoever
// holds the pointer and is released exactly once with hostHeapFree (through
// the free function of its text form, never directly by the host). Blocks are
// aligned for any scalar type.
#include <cstddef>

namespace zorvik::winstr {

// Throws std::bad_alloc when the heap refuses; never returns null.
[[nodiscard]] void* hostHeapAllocate(std::size_t bytes);
// Null-safe.
void hostHeapFree(void* block) noexcept;

} // namespace zorvik::winstr
