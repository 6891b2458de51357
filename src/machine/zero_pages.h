// Large blocks of zero bytes for the machine's memories that are big but mostly unused.
#pragma once

#include <cstddef>
#include <cstdint>

namespace machine {

// A block that costs the host memory only where it is touched, in large pages where the host
// offers them: such a block is filled a page after another, and a fault per 4 KiB would cost
// more than the filling. Throws std::bad_alloc when the host has no room for it.
uint8_t* map_zero_pages(size_t bytes);
void unmap_zero_pages(uint8_t* block, size_t bytes);

}  // namespace machine
