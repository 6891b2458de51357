// The page release of the seam: the process's own pages, handed back to the host.
#include "platform/platform.h"

#include <cstdint>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace platform {

void zero_by_releasing_pages(void* block, size_t bytes) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t end = start + bytes;
    const uintptr_t first_page = (start + page - 1) / page * page;
    const uintptr_t past_pages = end / page * page;
    // The part pages at the two ends are shared with other data: written, as is everything when
    // the host will not take the pages back.
    if (past_pages <= first_page ||
        madvise(reinterpret_cast<void*>(first_page), past_pages - first_page, MADV_DONTNEED) != 0) {
        std::memset(block, 0, bytes);
        return;
    }
    std::memset(block, 0, first_page - start);
    std::memset(reinterpret_cast<void*>(past_pages), 0, end - past_pages);
}

}  // namespace platform
