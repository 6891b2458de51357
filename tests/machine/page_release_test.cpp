#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/platform.h"

namespace {

constexpr size_t PAGE = 4096;
// Zero at process start, as the records the call serves are.
alignas(PAGE) uint8_t area[8 * PAGE];

struct Block {
    size_t offset;
    size_t bytes;
};

// Every byte of the block is zero afterwards, every byte around it as it was: part pages at
// either end, whole pages only, a block inside one page, one across a single page boundary.
TEST(PageRelease, ZeroesTheBlockAndNothingAroundIt) {
    const Block blocks[] = {{100, 5 * PAGE + 1000}, {PAGE, 3 * PAGE}, {PAGE + 8, 50}, {PAGE - 10, 20}};
    for (const Block& block : blocks) {
        std::memset(area, 0xAB, sizeof area);
        platform::zero_by_releasing_pages(area + block.offset, block.bytes);
        for (size_t k = 0; k < sizeof area; ++k) {
            const bool inside = k >= block.offset && k < block.offset + block.bytes;
            ASSERT_EQ(area[k], inside ? 0 : 0xAB) << "byte " << k << " of the block at " << block.offset;
        }
    }
}

}  // namespace
