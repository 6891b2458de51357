#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "output/band_writers.h"
#include "output/drawing_fixture.h"
#include "services/output_mode.h"

namespace {

using jpeg::state;
using test_support::grey;
using test_support::Rgb;

class FitWriter : public test_support::DrawingTest {
protected:
    void draw_image(int height, Rgb rgb) {
        for (int r = 0; r < 8; ++r) fill_row(r, rgb);
        for (int y = 0; y < height; y += 8) output::write_band_fit(static_cast<int16_t>(y));
    }
};

TEST_F(FitWriter, PixelsAreTheWeightedSumsOfTheirSourcePixels) {
    set_up(1000, 300, output::MODE_FIT_SCREEN);
    ASSERT_EQ(state.scale_x, 81);
    const uint8_t source[] = {100, 200, 50, 0};
    for (int r = 0; r < 8; ++r)
        for (int x = 0; x < 4; ++x) set_pixel(r, x, grey(source[x]));
    output::write_band_fit(0);
    EXPECT_EQ(frame(0, 0), grey(136));  // (100 x 81 + 200 x 47) / 128
    EXPECT_EQ(frame(1, 0), grey(84));   // (200 x 34 + 50 x 81 + 0 x 13) / 128
}

// Every channel of every fitted pixel, over rows of random colours at several scales: each
// source pixel gives each output pixel the overlap of their spans, in 1/128 of a source pixel
// per output pixel. Equal rows make the vertical pass give the horizontal one back.
class FitWriterWidths : public FitWriter, public ::testing::WithParamInterface<int16_t> {};

TEST_P(FitWriterWidths, EveryChannelIsTheSumOfTheSourceOverlaps) {
    std::mt19937 random(7);
    const int16_t width = GetParam();
    set_up(width, 8, output::MODE_FIT_WIDTH);
    const int32_t s = state.scale_x;
    std::vector<Rgb> source(static_cast<size_t>(width));
    for (Rgb& p : source)
        for (uint8_t& c : p) c = static_cast<uint8_t>(random());
    for (int r = 0; r < 8; ++r)
        for (int x = 0; x < width; ++x) set_pixel(r, x, source[static_cast<size_t>(x)]);
    output::write_band_fit(0);
    for (int k = 0; k < state.display_width; ++k) {
        int32_t totals[3] = {0, 0, 0};
        for (int x = 128 * k / s; x < width && x * s < 128 * (k + 1); ++x) {
            const int32_t overlap = std::min((x + 1) * s, 128 * (k + 1)) - std::max(x * s, 128 * k);
            for (int c = 0; c < 3; ++c) totals[c] += std::max(overlap, 0) * source[static_cast<size_t>(x)][c];
        }
        const Rgb expected = {static_cast<uint8_t>(totals[0] / 128), static_cast<uint8_t>(totals[1] / 128),
                              static_cast<uint8_t>(totals[2] / 128)};
        ASSERT_EQ(frame(k, 0), expected) << "width " << width << " pixel " << k;
    }
    if (state.display_width < state.frame_width) {
        EXPECT_EQ(frame(state.display_width, 0), grey(0)) << width;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, FitWriterWidths, ::testing::Values<int16_t>(1000, 1280, 2001, 4032, 5120));

TEST_F(FitWriter, HalfScaleIsTheMeanRoundedDownAcrossAndDown) {
    set_up(1280, 16, output::MODE_FIT_WIDTH);
    ASSERT_EQ(state.scale_x, 64);
    for (int r = 0; r < 8; ++r) {
        set_pixel(r, 0, grey(static_cast<uint8_t>(10 + r % 2)));
        set_pixel(r, 1, grey(static_cast<uint8_t>(10 + r % 2)));
        set_pixel(r, 2, grey(12));
        set_pixel(r, 3, grey(13));
    }
    output::write_band_fit(0);
    EXPECT_EQ(frame(0, 0), grey(10)) << "rows of 10 and 11";
    EXPECT_EQ(frame(1, 0), grey(12)) << "pixels of 12 and 13";
}

TEST_F(FitWriter, TheWhite1000By300PictureInMode6) {
    set_up(1000, 300, output::MODE_FIT_SCREEN);
    EXPECT_EQ(state.display_width, 633);
    EXPECT_EQ(state.display_height, 190);
    draw_image(300, grey(255));
    EXPECT_EQ(state.fit_rows_out, 189);
    EXPECT_EQ(state.fit_row_phase, 108);
    output::flush_fit();
    for (int line : {0, 100, 188}) {
        EXPECT_EQ(frame(631, line), grey(255));
        EXPECT_EQ(frame(632, line), grey(207)) << "the last pixel carries weight 104";
        EXPECT_EQ(frame(633, line), grey(0)) << "633 pixels a line";
    }
    EXPECT_EQ(frame(0, 189), grey(215)) << "the flush line carries phase 108";
    EXPECT_EQ(frame(632, 189), grey(174));
    EXPECT_EQ(frame(0, 190), grey(0));
    EXPECT_EQ(state.fit_rows_out, 189) << "the flush leaves the fit state as it is";
}

TEST_F(FitWriter, WithMultipleImagesTheNextImageCompletesThePendingLine) {
    set_up(1000, 300, output::MODE_FIT_SCREEN);
    state.multi_image = -1;
    draw_image(300, grey(255));
    EXPECT_EQ(frame(0, 189), grey(0)) << "no flush";
    state.image_top = 300;
    draw_image(8, grey(255));
    EXPECT_EQ(frame(0, 189), grey(255)) << "weight 108 from the first image, 20 from the second";
}

// With -y the first image's scale and line width stay; lines 5 and 10 below join two images.
TEST_F(FitWriter, LaterImagesOfOtherWidthsKeepTheFirstImagesLine) {
    set_up(1000, 8, output::MODE_FIT_SCREEN);
    state.multi_image = -1;
    draw_image(8, grey(255));  // lines 0 to 4, phase 8
    state.image_width = 1660;  // about 1050 fitted pixels at the first image's scale
    state.image_top = 8;
    take_band_rows();
    draw_image(8, grey(100));  // lines 5 to 9
    EXPECT_EQ(frame(632, 7), grey(100)) << "a whole pixel of the wider image";
    EXPECT_EQ(frame(633, 7), grey(0)) << "cut at the first image's width";

    state.image_width = 300;  // 189 whole fitted pixels and one of weight 108
    state.image_top = 16;
    take_band_rows();
    draw_image(8, grey(50));  // lines 10 to 14
    EXPECT_EQ(frame(188, 12), grey(50));
    EXPECT_EQ(frame(189, 12), grey(50 * 108 / 128)) << "its own partial pixel";
    EXPECT_EQ(frame(190, 12), grey(0)) << "black beyond its own width";
    EXPECT_EQ(frame(632, 12), grey(0));
}

}  // namespace
