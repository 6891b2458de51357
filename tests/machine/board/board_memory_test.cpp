// The board's memories: zero at the start, each its own bytes in full, and nothing shared
// between two boards, copies included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "machine/board/board_device.h"
#include "machine/board/board_memory.h"

namespace {

using machine::BoardMemory;

constexpr size_t FRAME_BYTES = machine::BoardDevice::MEMORY_PIXELS * 3;

bool holds_only(const uint8_t* bytes, size_t count, uint8_t value) {
    return std::all_of(bytes, bytes + count, [value](uint8_t b) { return b == value; });
}

bool both_hold_only(const BoardMemory& memory, uint8_t frame_value, uint8_t controller_value) {
    return holds_only(memory.frame(), FRAME_BYTES, frame_value) &&
           holds_only(memory.controller(), BoardMemory::CONTROLLER_BYTES, controller_value);
}

TEST(BoardMemory, BothMemoriesStartZeroAndHoldTheirOwnBytes) {
    BoardMemory first(FRAME_BYTES);
    BoardMemory second(FRAME_BYTES);
    EXPECT_TRUE(both_hold_only(first, 0, 0));
    EXPECT_TRUE(both_hold_only(second, 0, 0));
    std::fill_n(first.frame_to_write(), FRAME_BYTES, uint8_t{0xA5});
    std::fill_n(first.controller(), BoardMemory::CONTROLLER_BYTES, uint8_t{0x5A});
    EXPECT_TRUE(both_hold_only(first, 0xA5, 0x5A));
    EXPECT_TRUE(both_hold_only(second, 0, 0));
}

// A board started once is copied for every run of the fuzzing harness: the copy, made or
// assigned, holds the same bytes and nothing of the two is shared afterwards.
TEST(BoardMemory, CopiesHoldTheSameBytesInBlocksOfTheirOwn) {
    BoardMemory original(FRAME_BYTES);
    std::fill_n(original.frame_to_write(), FRAME_BYTES, uint8_t{0x11});
    std::fill_n(original.controller(), BoardMemory::CONTROLLER_BYTES, uint8_t{0x22});
    BoardMemory made(original);
    BoardMemory assigned(FRAME_BYTES);
    assigned = original;
    EXPECT_TRUE(both_hold_only(made, 0x11, 0x22));
    EXPECT_TRUE(both_hold_only(assigned, 0x11, 0x22));
    std::fill_n(original.frame_to_write(), FRAME_BYTES, uint8_t{0x33});
    made.controller()[0] = 0x44;
    EXPECT_TRUE(both_hold_only(assigned, 0x11, 0x22));
    EXPECT_EQ(made.frame()[0], 0x11);
    EXPECT_EQ(original.controller()[0], 0x22);
}

// Only a frame never written counts as untouched (the board then leaves a black fill out): a
// write through the controller's memory does not change that, a copy keeps it either way.
TEST(BoardMemory, AFrameIsUntouchedUntilWrittenAndCopiesKeepWhichItIs) {
    BoardMemory fresh(FRAME_BYTES);
    fresh.controller()[7] = 0x70;
    EXPECT_TRUE(fresh.frame_untouched());
    BoardMemory fresh_copy(fresh);
    EXPECT_TRUE(fresh_copy.frame_untouched());
    EXPECT_TRUE(holds_only(fresh_copy.frame(), FRAME_BYTES, 0));
    EXPECT_EQ(fresh_copy.controller()[7], 0x70);

    BoardMemory written(FRAME_BYTES);
    written.frame_to_write()[FRAME_BYTES - 1] = 0x01;
    EXPECT_FALSE(written.frame_untouched());
    fresh_copy = written;
    EXPECT_FALSE(fresh_copy.frame_untouched());
    EXPECT_EQ(fresh_copy.frame()[FRAME_BYTES - 1], 0x01);
    EXPECT_EQ(fresh_copy.controller()[7], 0);
}

}  // namespace
