#include "jpeg/colour_conversion.h"

#include <gtest/gtest.h>

#include "jpeg/simd_form.h"
#include "machine/processor.h"
#include "support/band_fixture.h"

namespace {

using jpeg::state;
using test_support::BandRows;

std::array<uint8_t, 3> rgb(int16_t y, int16_t cb, int16_t cr) {
    std::array<uint8_t, 3> out{};
    jpeg::store_rgb_pixel(out.data(), y, cb, cr);
    return out;
}

TEST(PixelConversion, WorkedValues) {
    using Bytes = std::array<uint8_t, 3>;
    EXPECT_EQ(rgb(0, 0, 0), (Bytes{128, 128, 128}));
    EXPECT_EQ(rgb(-2048, 0, 2032), (Bytes{178, 0, 0}));  // y4 2, red 2 + 712
    EXPECT_EQ(rgb(2032, 2032, 0)[2], 255);
    EXPECT_EQ(rgb(8, 0, 0), (Bytes{129, 129, 129}));      // sample 128.5 rounds up
    EXPECT_EQ(rgb(7, 0, 0), (Bytes{128, 128, 128}));
    // Y + 2048 is a 16-bit addition: far out of range it wraps and the bytes go to 0.
    EXPECT_EQ(rgb(31000, 0, 0), (Bytes{0, 0, 0}));
    EXPECT_EQ(rgb(30000, 0, 0), (Bytes{255, 255, 255}));
}

// The fixed converters, in each form this processor runs (one, eight and 32 pixels at a time),
// are the general one for their factors, byte for byte, also where the 16-bit sums wrap, and
// write the MCU's pixels only.
TEST(ColourConverters, FixedConvertersGiveTheGeneralBytes) {
    struct Case {
        const char* name;
        int h0, v0;
        jpeg::RowsConverter jpeg::FixedConverters::*converter;
    } cases[] = {{"1x1", 1, 1, &jpeg::FixedConverters::h1v1},
                 {"2x1", 2, 1, &jpeg::FixedConverters::h2v1},
                 {"2x2", 2, 2, &jpeg::FixedConverters::h2v2}};
    for (const Case& c : cases) {
        for (const jpeg::SimdForm form : machine::runnable_simd_forms()) {
            const jpeg::RowsConverter fixed =
                jpeg::with_simd_form(form, []<jpeg::SimdForm F>() { return jpeg::FIXED_CONVERTERS<F>; }).*c.converter;
            for (unsigned seed = 1; seed <= 10; ++seed) {
                // The MCU at the right edge of rows exactly as wide: a store past it is seen.
                const int x = 8 * c.h0;
                BandRows general(2 * x), converted(2 * x);
                for (BandRows* band : {&general, &converted}) {
                    for (int r = 0; r < jpeg::MAX_BAND_ROWS; ++r)
                        state.band_rows[r] = const_cast<uint8_t*>(band->pixel(r, 0));
                    test_support::set_factors(c.h0, c.v0, 1, 1, 1, 1);
                    test_support::fill_random_blocks(seed, seed > 5 ? 32767 : 2300);
                    if (band == &general)
                        jpeg::convert_mcu_general(static_cast<int16_t>(x));
                    else
                        fixed(state.band_rows, static_cast<int16_t>(x));
                }
                for (int r = 0; r < jpeg::MAX_BAND_ROWS; ++r)
                    ASSERT_EQ(converted.row(r), general.row(r))
                        << c.name << " " << jpeg::simd_form_name(form) << " row " << r;
            }
        }
    }
}

// Luminance mid-grey, Cb 0, Cr different in every entry: the red byte shows which chroma
// entry each pixel took.
class ChromaMapping : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto& slot : state.coef_blocks)
            for (auto& column : slot)
                for (auto& block : column)
                    for (int16_t& e : block) e = 0;
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 4; ++j)
                for (int e = 0; e < 64; ++e) state.coef_blocks[2][k][j][e] = static_cast<int16_t>(-1000 + 8 * e + 512 * k);
    }
    static uint8_t red_of_chroma(int block_column, int entry) {
        return rgb(0, 0, state.coef_blocks[2][block_column][0][entry])[0];
    }
    BandRows band{96};
};

TEST_F(ChromaMapping, TwoByOnePixelsShareAChromaEntry) {
    test_support::set_factors(2, 1, 1, 1, 1, 1);
    jpeg::FIXED_CONVERTERS<jpeg::SimdForm::scalar>.h2v1(state.band_rows, 32);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 16; ++c) ASSERT_EQ(band.pixel(r, 32 + c)[0], red_of_chroma(0, 8 * r + c / 2)) << r << "," << c;
}

TEST_F(ChromaMapping, OneByTwoRowsShareAChromaRow) {
    test_support::set_factors(1, 2, 1, 1, 1, 1);
    jpeg::convert_mcu_general(8);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 8; ++c) ASSERT_EQ(band.pixel(r, 8 + c)[0], red_of_chroma(0, 8 * (r / 2) + c)) << r << "," << c;
}

TEST_F(ChromaMapping, ThreeByOneWithTwoByOneChromaAdvancesEverySecondPixel) {
    test_support::set_factors(3, 1, 2, 1, 2, 1);
    jpeg::convert_mcu_general(24);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 24; ++c) {
            const int sample = c / 2;  // 12 of the 16 chroma samples across
            ASSERT_EQ(band.pixel(r, 24 + c)[0], red_of_chroma(sample / 8, 8 * r + sample % 8)) << r << "," << c;
        }
}

TEST_F(ChromaMapping, FourByOneLuminanceStepsThroughFourBlocks) {
    test_support::set_factors(4, 1, 1, 1, 1, 1);
    for (int k = 0; k < 4; ++k)
        for (int e = 0; e < 64; ++e) state.coef_blocks[0][k][0][e] = static_cast<int16_t>(16 * (e + 64 * k) - 2048);
    jpeg::convert_mcu_general(0);
    for (int c = 0; c < 32; ++c) {
        // luminance sample c of row 3; chroma sample c / 4
        const uint8_t expected = rgb(state.coef_blocks[0][c / 8][0][24 + c % 8], 0, state.coef_blocks[2][0][0][24 + c / 4])[1];
        ASSERT_EQ(band.pixel(3, c)[1], expected) << c;
    }
}

}  // namespace
