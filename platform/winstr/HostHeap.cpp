#include "winstr/HostHeap.h"

#include <cstdlib>
#include <new>

namespace zorvik::winstr {

// The C heap rather than operator new: the blocks are handed across a C
// interface and must not depend on the sized or aligned forms of delete.
void* hostHeapAllocate(std::size_t bytes)
{
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void hostHeapFree(void* block) noexcept
{
    std::free(block);
}

} // namespace zorvik::winstr
