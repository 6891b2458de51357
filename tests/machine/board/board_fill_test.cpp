// Clearing the frame: a black fill of a frame that was never written leaves its memory alone,
// so every read must still find what a real clear would have left, and every write after it must
// land, whichever way it reaches the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "board/board_driver.h"
#include "machine/machine.h"
#include "support/board_clean.h"
#include "support/program_on_machine.h"

namespace {

constexpr size_t FRAME_BYTES = machine::BoardDevice::MEMORY_PIXELS * 3;

struct StartedBoard {
    machine::Machine machine;
    test_support::ProgramOnMachine::Scope on_machine{machine};
    StartedBoard() { EXPECT_EQ(board::init_board(-1), board::BOARD_OK); }
    ~StartedBoard() { test_support::expect_board_clean(machine.board); }
    const uint8_t* frame() const { return static_cast<const machine::BoardDevice&>(machine.board).frame_pixels(); }
    size_t zero_bytes() const { return static_cast<size_t>(std::count(frame(), frame() + FRAME_BYTES, 0)); }
    void clear() {
        ASSERT_EQ(board::fill_rect(0, 0, 639, 807, 0, 0, 0), board::BOARD_OK);
        board::wait_while_busy();
    }
};

std::vector<uint8_t> row_of(int16_t width, uint8_t seed) {
    std::vector<uint8_t> row(3 * static_cast<size_t>(width));
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(seed + i);
    return row;
}

TEST(BoardFill, AClearedFrameReadsBlackAndTakesEveryPixelWrittenAfter) {
    StartedBoard b;
    b.clear();
    EXPECT_EQ(b.zero_bytes(), FRAME_BYTES);
    std::vector<uint8_t> read(3 * 640, 0xEE);
    ASSERT_EQ(board::read_rect(read.data(), 0, 100, 640, 1, board::PIXEL_FORMAT_24), board::BOARD_OK);
    EXPECT_TRUE(std::all_of(read.begin(), read.end(), [](uint8_t byte) { return byte == 0; }));

    // The first rows written into the frame: every pixel of them, the first of each row too.
    const std::vector<uint8_t> rows = row_of(300, 1);
    ASSERT_EQ(board::write_rect(rows.data(), 7, 3, 100, 3, board::PIXEL_FORMAT_24), board::BOARD_OK);
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(std::equal(rows.begin() + 300 * row, rows.begin() + 300 * (row + 1),
                               b.frame() + (3 + row) * 640 * 3 + 7 * 3))
            << "row " << row;
    EXPECT_EQ(b.zero_bytes(), FRAME_BYTES - rows.size() + std::count(rows.begin(), rows.end(), 0));

    // Now that the frame holds a picture, a clear really clears it.
    b.clear();
    EXPECT_EQ(b.zero_bytes(), FRAME_BYTES);
}

TEST(BoardFill, DirectPixelsIntoAFrameNeverWrittenAllLand) {
    StartedBoard b;
    b.clear();
    const uint16_t port = 0x00D0;
    platform::out16(port + 0x06, 20);  // the line
    for (uint16_t x = 0; x < 8; ++x) {
        platform::out16(port + 0x04, x);
        platform::out8(port + 0x08, static_cast<uint8_t>(x + 1));
        platform::out8(port + 0x09, static_cast<uint8_t>(x + 2));
        platform::out8(port + 0x0A, static_cast<uint8_t>(x + 3));
    }
    for (uint16_t x = 0; x < 8; ++x) {
        const uint8_t* pixel = b.frame() + (20 * 640 + x) * 3;
        EXPECT_EQ(pixel[0], x + 1);
        EXPECT_EQ(pixel[1], x + 2);
        EXPECT_EQ(pixel[2], x + 3);
    }
    EXPECT_EQ(b.zero_bytes(), FRAME_BYTES - 24);
    b.clear();
    EXPECT_EQ(b.zero_bytes(), FRAME_BYTES);
}

TEST(BoardFill, AColouredFillAndBytesWrittenFromOutsideAreNeverTakenForBlack) {
    StartedBoard b;
    ASSERT_EQ(board::fill_rect(10, 10, 19, 11, 0, 9, 0), board::BOARD_OK);
    board::wait_while_busy();
    EXPECT_EQ(b.zero_bytes(), FRAME_BYTES - 20);
    b.clear();
    EXPECT_EQ(b.zero_bytes(), FRAME_BYTES);

    // What a test (or a front end's frame dump) writes straight into the memory counts as written.
    StartedBoard other;
    std::fill_n(other.machine.board.frame_pixels(), FRAME_BYTES, uint8_t{0x55});
    other.clear();
    EXPECT_EQ(other.zero_bytes(), FRAME_BYTES);
}

}  // namespace
