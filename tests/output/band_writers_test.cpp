#include "output/band_writers.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "jpeg/vector_support.h"
#include "output/drawing_fixture.h"
#include "output/output_mode.h"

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

TEST_F(BandWriters, HalfSizeMeansRoundHalvesUp) {
    set_up(16, 8, output::MODE_HALF);
    const uint8_t upper[] = {10, 11, 10, 10};
    const uint8_t lower[] = {12, 13, 10, 11};
    for (int k = 0; k < 2; ++k) {
        set_pixel(0, 2 * k, {upper[2 * k], 0, 255});
        set_pixel(0, 2 * k + 1, {upper[2 * k + 1], 1, 255});
        set_pixel(1, 2 * k, {lower[2 * k], 1, 254});
        set_pixel(1, 2 * k + 1, {lower[2 * k + 1], 0, 254});
    }
    output::write_band_half(0);
    EXPECT_EQ(frame(0, 0), (Rgb{12, 1, 255}));  // (10 + 11 + 12 + 13 + 2) / 4; (0 + 1 + 1 + 0 + 2) / 4
    EXPECT_EQ(frame(1, 0), (Rgb{10, 1, 255}));  // 10, 10, 10, 11; (255 x 2 + 254 x 2 + 2) / 4
}

// Each form of the pair means this processor runs, at every width up to 40 (each vector
// width's groups and the pixels after them), in place as write_band_half uses them, on rows
// exactly as long as their sources so that a read past them is seen.
TEST(HalfSizeMeans, EveryFormGivesTheRoundedMeanOfEveryChannel) {
    std::vector<std::pair<const char*, void (*)(uint8_t*, const uint8_t*, const uint8_t*, int32_t)>> forms = {
        {"base", output::base::halve}};
    if (jpeg::has_avx2()) forms.emplace_back("avx2", output::avx2::halve);
    std::mt19937 random(5);
    for (const auto& [form, halve] : forms)
        for (int32_t width = 1; width <= 40; ++width) {
            std::vector<uint8_t> upper(static_cast<size_t>(6 * width)), lower(upper.size());
            for (uint8_t& b : upper) b = static_cast<uint8_t>(random());
            for (uint8_t& b : lower) b = static_cast<uint8_t>(random());
            std::vector<uint8_t> expected(static_cast<size_t>(3 * width));
            for (size_t i = 0; i < expected.size(); ++i) {
                const size_t source = 6 * (i / 3) + i % 3;
                expected[i] = static_cast<uint8_t>(
                    (upper[source] + upper[source + 3] + lower[source] + lower[source + 3] + 2) / 4);
            }
            const std::vector<uint8_t> beyond(upper.begin() + 3 * width, upper.end());
            halve(upper.data(), upper.data(), lower.data(), width);
            ASSERT_EQ(std::vector<uint8_t>(upper.begin(), upper.begin() + 3 * width), expected)
                << form << " width " << width;
            ASSERT_EQ(std::vector<uint8_t>(upper.begin() + 3 * width, upper.end()), beyond)
                << form << " width " << width;
        }
}

TEST_F(BandWriters, HalfSizeOfAnOddImagePairsTheLastRowWithThePadding) {
    set_up(101, 101, output::MODE_HALF);
    EXPECT_EQ(state.display_width, 50);
    EXPECT_EQ(state.display_height, 50);
    for (int y = 0; y < 101; y += 8) {
        for (int r = 0; r < 8; ++r) fill_row(r, grey(static_cast<uint8_t>(y + r < 101 ? 100 : 200)));
        output::write_band_half(static_cast<int16_t>(y));
    }
    EXPECT_EQ(frame(49, 49), grey(100));
    EXPECT_EQ(frame(49, 50), grey(150)) << "row 100 with the decoded padding row below it";
    EXPECT_EQ(frame(50, 50), grey(0)) << "column 100 is dropped";
    EXPECT_EQ(frame(0, 51), grey(0));
}

TEST_F(BandWriters, HalfSizeWiderThanTheFrameStartsAtTwiceTheOffset) {
    set_up(3000, 16, output::MODE_HALF);
    state.screen_offset = 100;
    mark_band(0);
    output::write_band_half(0);
    // Columns 200 and 201 of rows 0 and 1: low bytes 200, 201 -> 201; rows 0, 1 -> 1.
    EXPECT_EQ(frame(0, 0), (Rgb{201, 0, 1}));
    EXPECT_EQ(frame(1279, 0), (Rgb{static_cast<uint8_t>((2758 + 2759 + 2758 + 2759 + 2) / 4 % 256), 10, 1}));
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
