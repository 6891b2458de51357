// Zeroing a large static record the way a new process finds it, without touching its pages.
#pragma once

#include <cstddef>

namespace platform {

// Zero bytes, the pages wholly inside the block handed back to the host rather than written:
// a page handed back is zero again at its first touch, and one never touched costs nothing, so
// that clearing a record of many pages costs a page fault (some 5 µs) only where it is used next.
// The block must be static storage that is zero when the process starts (not an initialised
// variable, whose pages would come back as the file holds them).
void zero_by_releasing_pages(void* block, size_t bytes);

}  // namespace platform
