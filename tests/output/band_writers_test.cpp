#include "output/band_writers.h"

#include <gtest/gtest.h>

#include "output/drawing_fixture.h"
#include "services/output_mode.h"

namespace {

using jpeg::state;
using test_support::grey;
using test_support::Rgb;

class BandWriters : public test_support::DrawingTest {
protected:
    // A pixel that tells its image column and row apart.
    static Rgb marked(int x, int row) {
        return {static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(row)};
    }
    void mark_band(int y) {
        for (int r = 0; r < 8 * state.max_v_samp; ++r)
            for (int x = 0; x < state.image_width; ++x) set_pixel(r, x, marked(x, y + r));
    }
};

TEST_F(BandWriters, FullSizeFromTheOffsetThroughTheFrameRing) {
    set_up(2000, 1500, output::MODE_COLOUR);
    state.screen_offset = 720;  // as -o720 (or -o-1) leaves it for this picture
    ASSERT_EQ(state.frame_width, 1280);
    ASSERT_EQ(state.frame_height, 400);
    for (int y = 0; y < 1500; y += 8) {
        mark_band(y);
        output::write_band_full(static_cast<int16_t>(y));
        if (y == 392) {
            EXPECT_EQ(origin_line(), 0) << "400 lines never move the origin";
        }
        if (y == 400) {
            EXPECT_EQ(origin_line(), 8);
        }
    }
    // The last 400 picture lines, each in frame line L mod 400, from image column 720.
    for (int line : {1100, 1250, 1499}) {
        EXPECT_EQ(frame(0, line % 400), marked(720, line));
        EXPECT_EQ(frame(1279, line % 400), marked(1999, line));
    }
    EXPECT_EQ(origin_line(), 1100 % 400);
}

TEST_F(BandWriters, TheLastBandWritesOnlyTheRowsInsideTheImage) {
    set_up(40, 100, output::MODE_COLOUR, 1, 2);
    for (int r = 0; r < 16; ++r) fill_row(r, grey(200));
    for (int y = 0; y < 100; y += 16) output::write_band_full(static_cast<int16_t>(y));
    EXPECT_EQ(frame(0, 99), grey(200));
    EXPECT_EQ(frame(0, 100), grey(0));
    EXPECT_EQ(frame(40, 50), grey(0)) << "nothing beyond the image width";
}

// The band holds the half-size lines already, band row r / 2 for rows r and r + 1: an odd last
// band sends the line of its last row and the padding row, and nothing after it.
TEST_F(BandWriters, HalfSizeOfAnOddImageSendsTheLineOfTheLastRowAndThePadding) {
    set_up(101, 101, output::MODE_HALF);
    EXPECT_EQ(state.display_width, 50);
    EXPECT_EQ(state.display_height, 50);
    for (int y = 0; y < 101; y += 8) {
        for (int r = 0; r < 4; ++r) fill_row(r, grey(static_cast<uint8_t>(y / 2 + r + 1)));
        output::write_band_half(static_cast<int16_t>(y));
    }
    EXPECT_EQ(frame(0, 0), grey(1));
    EXPECT_EQ(frame(49, 47), grey(48));
    EXPECT_EQ(frame(49, 50), grey(51)) << "band row 2 of the last band: rows 100 and 101";
    EXPECT_EQ(frame(50, 50), grey(0)) << "column 100 is dropped";
    EXPECT_EQ(frame(0, 51), grey(0)) << "band row 3 of the last band lies below the image";
}

TEST_F(BandWriters, HalfSizeWiderThanTheFrameStartsAtTheOffsetInHalfSizeColumns) {
    set_up(3000, 16, output::MODE_HALF);
    state.screen_offset = 100;
    mark_band(0);
    output::write_band_half(0);
    EXPECT_EQ(frame(0, 0), marked(100, 0));
    EXPECT_EQ(frame(1279, 0), marked(1379, 0));
    EXPECT_EQ(frame(0, 3), marked(100, 3)) << "band row 3 holds line 3, of rows 6 and 7";
    EXPECT_EQ(frame(0, 4), grey(0)) << "the band's last four rows are not sent";
}

TEST_F(BandWriters, AFurtherImageContinuesBelowAtItsOwnTop) {
    set_up(32, 16, output::MODE_HALF);
    state.multi_image = -1;
    state.image_top = 300;
    fill_row(0, grey(77));
    fill_row(1, grey(77));
    output::write_band_half(0);
    EXPECT_EQ(frame(0, 150), grey(77));

    state.output_mode = output::MODE_EIGHTH;
    fill_row(0, grey(88));
    output::write_band_eighth(0);
    EXPECT_EQ(frame(0, 37), grey(88)) << "(300 + 0) / 8";
}

TEST_F(BandWriters, ALaterNarrowerImageIsSentFromInsideItsOwnRow) {
    set_up(2000, 16, output::MODE_COLOUR);
    state.screen_offset = 720;
    state.multi_image = -1;
    state.image_top = 16;
    state.image_width = 1000;  // narrower than the frame: sent from its column 0
    take_band_rows();
    mark_band(0);
    output::write_band_full(0);
    EXPECT_EQ(frame(0, 16), marked(0, 0));
    EXPECT_EQ(frame(999, 16), marked(999, 0));
}

TEST_F(BandWriters, OneEighthLinesPerBandAndTheLastBand) {
    set_up(100, 100, output::MODE_EIGHTH, 1, 2);
    for (int y = 0; y < 100; y += 16) {
        fill_row(0, grey(static_cast<uint8_t>(y / 8 + 1)));
        fill_row(1, grey(static_cast<uint8_t>(y / 8 + 2)));
        output::write_band_eighth(static_cast<int16_t>(y));
    }
    for (int line = 0; line < 13; ++line) EXPECT_EQ(frame(12, line), grey(static_cast<uint8_t>(line + 1)));
    EXPECT_EQ(frame(0, 13), grey(0)) << "100 rows give 13 lines";
    EXPECT_EQ(frame(13, 0), grey(0)) << "and 13 pixels";
}

TEST_F(BandWriters, OneEighthLinesStopAt640Pixels) {
    set_up(6000, 8, output::MODE_EIGHTH);
    EXPECT_EQ(state.frame_width, 768);
    fill_row(0, grey(9));
    output::write_band_eighth(0);
    EXPECT_EQ(frame(639, 0), grey(9));
    EXPECT_EQ(frame(640, 0), grey(0));
    EXPECT_EQ(frame(767, 0), grey(0));
}

TEST_F(BandWriters, OneEighthWiderThanTheFrameStartsAtTheOffset) {
    state.max_frame_width = 640;
    set_up(6000, 8, output::MODE_EIGHTH);
    EXPECT_EQ(state.frame_width, 640);
    state.screen_offset = 110;  // the most the set-up allows: 750 - 640
    for (int x = 0; x < 750; ++x) set_pixel(0, x, marked(x, 0));
    output::write_band_eighth(0);
    EXPECT_EQ(frame(0, 0), marked(110, 0));
    EXPECT_EQ(frame(639, 0), marked(749, 0));
}

}  // namespace
