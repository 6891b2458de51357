#include "machine/zero_pages.h"

#include <new>

#include <sys/mman.h>

namespace machine {

uint8_t* map_zero_pages(size_t bytes) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    // Without large pages the block works the same, only slower to fill.
    madvise(block, bytes, MADV_HUGEPAGE);
    return static_cast<uint8_t*>(block);
}

void unmap_zero_pages(uint8_t* block, size_t bytes) {
    if (block != nullptr) munmap(block, bytes);
}

}  // namespace machine
