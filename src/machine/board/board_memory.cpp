#include "machine/board/board_memory.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <utility>

#include <sys/mman.h>

namespace machine {

namespace {

constexpr size_t HUGE_PAGE = size_t{2} << 20;

size_t rounded_up(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit * unit; }

}  // namespace

// Twice the size is mapped so that an aligned block lies inside; the rest goes back at once.
// Without huge pages the block is still there, in pages of the usual size.
BoardMemory::BoardMemory(size_t frame_bytes)
    : frame_bytes_(frame_bytes), block_bytes_(rounded_up(frame_bytes + CONTROLLER_BYTES, HUGE_PAGE)) {
    void* mapped = mmap(nullptr, block_bytes_ + HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::system_error(errno, std::generic_category(), "mmap");
    auto* first = static_cast<uint8_t*>(mapped);
    const size_t lead = rounded_up(reinterpret_cast<uintptr_t>(first), HUGE_PAGE) - reinterpret_cast<uintptr_t>(first);
    block_ = first + lead;
    if (lead != 0) munmap(first, lead);
    munmap(block_ + block_bytes_, HUGE_PAGE - lead);
    madvise(block_, block_bytes_, MADV_HUGEPAGE);
}

BoardMemory::BoardMemory(const BoardMemory& other) : BoardMemory(other.frame_bytes_) {
    // A frame never written is all zero in the copy as it is.
    frame_untouched_ = other.frame_untouched_;
    if (!frame_untouched_) std::memcpy(block_, other.block_, frame_bytes_);
    std::memcpy(controller(), other.controller(), CONTROLLER_BYTES);
}

BoardMemory& BoardMemory::operator=(const BoardMemory& other) {
    if (this == &other) return *this;
    BoardMemory copy(other);
    std::swap(frame_untouched_, copy.frame_untouched_);
    std::swap(frame_bytes_, copy.frame_bytes_);
    std::swap(block_bytes_, copy.block_bytes_);
    std::swap(block_, copy.block_);
    return *this;
}

BoardMemory::~BoardMemory() { munmap(block_, block_bytes_); }

}  // namespace machine
