/*
 * Holds the display set-up's arithmetic to tables of worked cases: the size and scale a picture is
 * drawn at, the frame width and lines picked for a drawn width, and the column the screen starts
 * at. Each function is called on its own with plain numbers, so a failing row points at one step.
 * The messages carry the inputs, since the rows have no names.
 */
#include "output/display_setup.h"

#include <gtest/gtest.h>

#include "services/output_mode.h"

namespace {

using board::choose_frame_size;
using board::picture_size;
using board::settle_screen_offset;

struct PictureCase {
    int16_t mode;
    int16_t width;
    int16_t height;
    // Modes 5 and 6 turn into 0 when the picture needs no shrinking, as 640 x 400 in mode 6 does;
    // the other modes in the table stay as given.
    int16_t mode_after;
    int32_t drawn_width;
    int32_t drawn_lines;
    // In 128ths, and 0 when nothing is fitted. 1280 columns in mode 5 give 640 x 128 / 1280 = 64.
    // The drawn size rounds up: 1000 columns at 81 make 81000 / 128 = 632.8, drawn as 633.
    int16_t scale;
};

// Mode 2 rounds down (101 gives 50), while mode 8 rounds up (100 gives 13).
TEST(PictureSize, FollowsTheOutputMode) {
    const PictureCase cases[] = {
        {0, 2000, 1500, 0, 2000, 1500, 0},
        {1, 17, 9, 1, 17, 9, 0},
        {3, 101, 50, 3, 101, 50, 0},
        {2, 101, 101, 2, 50, 50, 0},
        {8, 100, 100, 8, 13, 13, 0},
        {8, 6000, 8, 8, 750, 1, 0},
        {5, 640, 2000, 0, 640, 2000, 0},        // no reduction needed: drawn as mode 0
        {5, 1280, 1024, 5, 640, 512, 64},
        {6, 1000, 300, 6, 633, 190, 81},        // s = min(81, 170)
        {6, 640, 400, 0, 640, 400, 0},
        {6, 640, 401, 6, 635, 398, 127},        // s = min(128, 127)
        {6, 32767, 32767, 6, 256, 256, 1},      // widest header: 32-bit products
        {5, 32767, 32767, 5, 512, 512, 2},
    };
    for (const PictureCase& c : cases) {
        // picture_size can change the mode it is handed, so it gets a copy and the table row keeps
        // the original for the trace.
        int16_t mode = c.mode;
        const board::PictureSize size = picture_size(mode, c.width, c.height);
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.width << " x " << c.height);
        EXPECT_EQ(mode, c.mode_after);
        EXPECT_EQ(size.width, c.drawn_width);
        EXPECT_EQ(size.lines, c.drawn_lines);
        EXPECT_EQ(size.scale, c.scale);
    }
}

// The row taken is the first at least as wide as the smaller of picture and limit: 2000 with a
// limit of 700 looks for 700 and gets 768, so the frame can be wider than the limit.
TEST(FrameSize, FirstRowThatHoldsThePictureOrTheLimit) {
    struct Case {
        int32_t width;
        int16_t limit;
        int16_t frame_width;
        int16_t frame_lines;
    } cases[] = {
        {640, 1280, 640, 808},   {641, 1280, 768, 672},  {1000, 1280, 1024, 504}, {2000, 1280, 1280, 400},
        {1153, 1280, 1280, 400}, {2000, 700, 768, 672},  {641, 700, 768, 672},    {5000, 896, 896, 576},
        {5000, 640, 640, 808},   {3000, 1152, 1152, 448}, {633, 1280, 640, 808},
    };
    for (const auto& c : cases) {
        const board::FrameSize frame = choose_frame_size(c.width, c.limit);
        EXPECT_EQ(frame.width, c.frame_width) << c.width << " with -l" << c.limit;
        EXPECT_EQ(frame.lines, c.frame_lines) << c.width << " with -l" << c.limit;
    }
}

// The largest offset is picture width less frame width, 2000 - 1280 = 720; larger requests and -1
// both settle there. Block mode then rounds down to a whole MCU, so 720 becomes 704 for MCUs of
// 32.
TEST(ScreenOffset, StaysInsideThePicture) {
    struct Case {
        int16_t requested;
        int32_t picture_width;
        int16_t frame_width;
        int16_t mcu_width;
        bool block_mode;
        int16_t settled;
    } cases[] = {
        {500, 2000, 1280, 16, false, 500}, {800, 2000, 1280, 16, false, 720}, {720, 2000, 1280, 16, false, 720},
        {-1, 2000, 1280, 16, false, 720},  {500, 2000, 1280, 16, true, 496},  {-1, 2000, 1280, 8, true, 720},
        {-1, 2000, 1280, 32, true, 704},   {300, 1280, 1280, 16, false, 0},   {300, 640, 1280, 16, false, 0},
        {32767, 32767, 1280, 8, false, 31487},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settle_screen_offset(c.requested, c.picture_width, c.frame_width, c.mcu_width, c.block_mode),
                  c.settled)
            << "-o" << c.requested << ", picture " << c.picture_width << ", frame " << c.frame_width;
}

}  // namespace
