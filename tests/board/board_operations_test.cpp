#include "support/board_fixture.h"

using namespace board;
using StringList = std::vector<std::string>;
using Quad = std::array<uint16_t, 4>;

namespace {

class BoardOperationsTest : public test_support::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        init();
    }
    const machine::BoardDisplayState& shown() const { return m.board.display(); }
};

TEST_F(BoardOperationsTest, OriginWrapsIntoTheFrame) {
    struct Case {
        int16_t x, y;
        uint16_t sent_x, sent_y;
    };
    for (Case c : {Case{-1, -1, 639, 807}, Case{-640, 0, 0, 0}, Case{1280, 808, 0, 0}, Case{700, -809, 60, 807},
                   Case{-32768, 32767, 512, 447}}) {
        EXPECT_EQ(set_origin(c.x, c.y), BOARD_OK);
        EXPECT_EQ(shown().origin_x, c.sent_x) << c.x;
        EXPECT_EQ(shown().origin_y, c.sent_y) << c.y;
        EXPECT_EQ(driver.origin_x, c.sent_x);
        EXPECT_EQ(driver.origin_y, c.sent_y);
    }
}

TEST_F(BoardOperationsTest, ZoomFactorsAndTheirCodes) {
    start_trace();
    EXPECT_EQ(set_zoom(3, 1), BOARD_BAD_ARGUMENT);
    EXPECT_EQ(set_zoom(1, 0), BOARD_BAD_ARGUMENT);
    EXPECT_TRUE(traced().empty());
    EXPECT_EQ(driver.zoom_x, 1);
    const int16_t factors[] = {-4, -2, 1, 2, 4, 8};
    for (uint8_t code = 0; code < 6; ++code) {
        EXPECT_EQ(set_zoom(factors[code], factors[5 - code]), BOARD_OK);
        EXPECT_EQ(shown().zoom_x, code);
        EXPECT_EQ(shown().zoom_y, 5 - code);
    }
}

TEST_F(BoardOperationsTest, WindowIsOrderedAndChecked) {
    EXPECT_EQ(set_window(639, 807, 0, 0), BOARD_OK);
    EXPECT_EQ(shown().window, (Quad{0, 0, 639, 807}));
    start_trace();
    EXPECT_EQ(set_window(0, 0, 640, 10), BOARD_BAD_ARGUMENT);
    EXPECT_EQ(set_window(0, 808, 10, 0), BOARD_BAD_ARGUMENT);
    EXPECT_EQ(set_window(-1, 0, 10, 10), BOARD_BAD_ARGUMENT);
    EXPECT_TRUE(traced().empty());
}

TEST_F(BoardOperationsTest, ScreenOperationsCheckTheScreen) {
    EXPECT_EQ(set_display_rect(639, 399, 10, 20), BOARD_OK);
    EXPECT_EQ(shown().display_rect, (Quad{10, 20, 639, 399}));
    EXPECT_EQ(set_display_rect(0, 0, 640, 399), BOARD_BAD_ARGUMENT);
    EXPECT_EQ(set_display_mode(4), BOARD_BAD_ARGUMENT);
    EXPECT_EQ(set_display_mode(-1), BOARD_BAD_ARGUMENT);
    EXPECT_EQ(set_write_mode(3), BOARD_BAD_ARGUMENT);
    EXPECT_EQ(select_cursor(16, 0), BOARD_BAD_ARGUMENT);
    EXPECT_EQ(select_cursor(0, 4), BOARD_BAD_ARGUMENT);
    EXPECT_EQ(load_cursor_pattern(&ARROW_CURSOR, 16), BOARD_BAD_ARGUMENT);
    // The column is recorded before the line is checked.
    EXPECT_EQ(set_cursor_position(100, 400), BOARD_BAD_ARGUMENT);
    EXPECT_EQ(driver.cursor_x, 100);
    EXPECT_EQ(driver.cursor_y, 0);
    EXPECT_EQ(set_cursor_position(639, 399), BOARD_OK);
    EXPECT_EQ(shown().cursor_x, 639);
}

TEST_F(BoardOperationsTest, FillIsClippedToTheWindow) {
    EXPECT_EQ(fill_rect(-10, -10, 5000, 5000, 0, 0, 0), BOARD_CLIPPED);
    EXPECT_EQ(fill_rect(20, 10, 2, 3, 1, 2, 3), BOARD_OK);
    const uint8_t* frame = m.board.frame_pixels();
    EXPECT_EQ(frame[(10 * 640 + 20) * 3 + 2], 3);
    EXPECT_EQ(frame[(11 * 640 + 20) * 3], 0);
    start_trace();
    EXPECT_EQ(fill_rect(700, 0, 800, 10, 9, 9, 9), BOARD_CLIPPED);
    EXPECT_EQ(fill_rect(0, 0, 10, 10, 256, 0, 0), BOARD_BAD_ARGUMENT);
    EXPECT_EQ(fill_rect(0, 0, 10, 10, 0, -1, 0), BOARD_BAD_ARGUMENT);
    EXPECT_TRUE(traced().empty());

    ASSERT_EQ(set_window(100, 100, 199, 199), BOARD_OK);
    start_trace();
    EXPECT_EQ(fill_rect(150, 50, 250, 150, 7, 7, 7), BOARD_CLIPPED);
    StringList lines = traced();
    EXPECT_EQ(test_support::count_lines(lines, "out16 0x00DE 0x00C7"), 1);  // x1 199
    EXPECT_EQ(frame[(100 * 640 + 150) * 3], 7);
    EXPECT_EQ(frame[(99 * 640 + 150) * 3], 0);
    EXPECT_EQ(frame[(100 * 640 + 200) * 3], 0);
}

TEST_F(BoardOperationsTest, FrameWidthGivesTheLinesTheBoardReports) {
    struct Case {
        int16_t width;
        uint16_t lines;
    };
    for (Case c : {Case{768, 672}, Case{896, 576}, Case{1024, 504}, Case{1152, 448}, Case{1280, 400}, Case{640, 808}}) {
        EXPECT_EQ(set_frame_width(c.width), BOARD_OK);
        EXPECT_EQ(driver.line_limit, c.lines);
        EXPECT_EQ(driver.memory_lines, c.lines);
        EXPECT_EQ(shown().frame_lines, c.lines);
        EXPECT_EQ(shown().window, (Quad{0, 0, static_cast<uint16_t>(c.width - 1), static_cast<uint16_t>(c.lines - 1)}));
    }
    EXPECT_EQ(set_frame_height(808), BOARD_OK);
    EXPECT_EQ(set_frame_height(400), BOARD_OK);
    EXPECT_EQ(shown().frame_lines, 400);
    EXPECT_EQ(shown().window, (Quad{0, 0, 639, 399}));
    EXPECT_EQ(driver.line_limit, 808);
    start_trace();
    EXPECT_EQ(set_frame_height(816), BOARD_BAD_ARGUMENT);
    EXPECT_EQ(set_frame_height(404), BOARD_BAD_ARGUMENT);
    EXPECT_EQ(set_frame_height(0), BOARD_BAD_ARGUMENT);
    EXPECT_EQ(set_frame_width(700), BOARD_BAD_ARGUMENT);
    EXPECT_EQ(set_frame_width(2176), BOARD_BAD_ARGUMENT);
    EXPECT_EQ(set_frame_width(128), BOARD_BAD_ARGUMENT);
    EXPECT_TRUE(traced().empty());
}

TEST_F(BoardOperationsTest, ALineCountOtherThanTheOneSentFailsVerification) {
    m.board.settings.wrong_line_count = true;
    EXPECT_EQ(set_frame_width(640), BOARD_OK);
    EXPECT_EQ(driver.line_limit, 800);
    EXPECT_EQ(set_frame_height(800), BOARD_VERIFY_FAILED);
    EXPECT_EQ(driver.memory_lines, 800);
}

TEST_F(BoardOperationsTest, TransfersOfNoPixelsOpenStartAndClose) {
    for (int16_t format : {PIXEL_FORMAT_24, PIXEL_FORMAT_32, PIXEL_FORMAT_8}) {
        for (auto [width, rows] : {std::pair<int16_t, int16_t>{0, 3}, {5, 0}, {0, 0}, {3, -2}}) {
            start_trace();
            EXPECT_EQ(write_rect(nullptr, 0, 0, width, rows, format), BOARD_OK);
            EXPECT_EQ(test_support::count_lines(traced(), "out16 0x00DE 0x00FF"), 1);  // closed
            uint8_t untouched = 0x5A;
            EXPECT_EQ(read_rect(&untouched, 0, 0, width, rows, format), BOARD_OK);
            EXPECT_EQ(untouched, 0x5A);
        }
    }
    start_trace();
    EXPECT_EQ(write_rect(nullptr, 0, 0, 1, 1, 3), BOARD_BAD_ARGUMENT);
    EXPECT_EQ(read_rect(nullptr, 0, 0, 1, 1, -1), BOARD_BAD_ARGUMENT);
    EXPECT_TRUE(traced().empty());
}

TEST_F(BoardOperationsTest, ALineRoundTripsInEveryFormat) {
    constexpr int16_t WIDTH = 37;
    struct Case {
        int16_t format;
        int bytes_per_pixel;
    };
    for (Case c : {Case{PIXEL_FORMAT_24, 3}, Case{PIXEL_FORMAT_32, 4}, Case{PIXEL_FORMAT_8, 1}}) {
        std::vector<uint8_t> line(WIDTH * 2 * c.bytes_per_pixel);
        for (size_t i = 0; i < line.size(); ++i) line[i] = static_cast<uint8_t>(i * 7 + c.format);
        if (c.format == PIXEL_FORMAT_32)
            for (size_t i = 3; i < line.size(); i += 4) line[i] = 0;  // the board keeps three bytes
        ASSERT_EQ(write_rect(line.data(), 601, 806, WIDTH, 2, c.format), BOARD_OK);
        std::vector<uint8_t> back(line.size(), 0xEE);
        ASSERT_EQ(read_rect(back.data(), 601, 806, WIDTH, 2, c.format), BOARD_OK);
        EXPECT_EQ(back, line) << "format " << c.format;
    }
}

TEST_F(BoardOperationsTest, PixelsOfATransferLandInFrameOrder) {
    const uint8_t pixels[6] = {10, 20, 30, 40, 50, 60};
    ASSERT_EQ(write_rect(pixels, 638, 3, 2, 1, PIXEL_FORMAT_24), BOARD_OK);
    const uint8_t* frame = m.board.frame_pixels();
    EXPECT_EQ(std::vector<uint8_t>(frame + (3 * 640 + 638) * 3, frame + (3 * 640 + 640) * 3),
              std::vector<uint8_t>(pixels, pixels + 6));
}

TEST_F(BoardOperationsTest, TheByteWriteLeavesTheWriteModeAlone) {
    ASSERT_EQ(set_write_mode(1), BOARD_OK);
    const uint8_t bytes[2] = {1, 2};
    start_trace();
    EXPECT_EQ(write_rect(bytes, 0, 0, 2, 1, PIXEL_FORMAT_8), BOARD_OK);
    StringList lines = traced();
    EXPECT_EQ(driver.write_mode, 1);
    EXPECT_EQ(shown().write_mode, 1);
    auto position = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) - lines.begin();
    };
    // SET_WRITE_MODE (2), the transfer opened with 5, ..., closed, SET_WRITE_MODE (1).
    EXPECT_EQ(test_support::count_lines(lines, "out16 0x00DC 0x010D"), 2);
    EXPECT_LT(position("out16 0x00DE 0x0002"), position("out16 0x00DE 0x0005"));
    EXPECT_LT(position("out16 0x00DE 0x00FF"), position("out16 0x00DE 0x0001"));
}

TEST_F(BoardOperationsTest, ResetBoardReturnsToTheLoader) {
    uint8_t control = m.board.control_byte();
    EXPECT_EQ(reset_board(), BOARD_OK);
    EXPECT_FALSE(m.board.firmware_running());
    EXPECT_EQ(m.board.control_byte(), static_cast<uint8_t>(~control));
    // The program then writes 0 to REG_WIDTH and REG_CONTROL; the loader takes both.
    platform::out8(0x00D0, 0);
    platform::out8(0x00EE, 0);
    EXPECT_EQ(m.board.control_byte(), 0);
    // A mailbox command is refused from now on.
    EXPECT_EQ(set_display_mode(0), BOARD_TIMEOUT);
}

}  // namespace
