#include "output/eighth_conversion.h"

#include <gtest/gtest.h>

#include "jpeg/colour_conversion.h"
#include "machine/processor.h"
#include "output/grey_conversion.h"
#include "support/band_fixture.h"

namespace {

using jpeg::state;

TEST(EighthConverters, TwoByTwoMcuAtColumn32GivesFourPixelsWithOneChroma) {
    test_support::BandRows band(16);
    test_support::set_factors(2, 2, 1, 1, 1, 1);
    const int16_t luma[2][2] = {{-1000, 200}, {640, 1500}};  // [block column][block row]
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j) state.coef_blocks[0][k][j][0] = luma[k][j];
    state.coef_blocks[1][0][0][0] = -300;
    state.coef_blocks[2][0][0][0] = 450;
    output::EIGHTH_CONVERTER<jpeg::SimdForm::scalar>(32);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            uint8_t expected[3];
            jpeg::store_rgb_pixel(expected, luma[j][i], -300, 450);
            const uint8_t* p = band.pixel(i, 4 + j);
            EXPECT_EQ(std::vector<uint8_t>(p, p + 3), std::vector<uint8_t>(expected, expected + 3)) << i << "," << j;
        }
    EXPECT_EQ(band.pixel(0, 3)[0], 0);  // nothing written before X / 8
    EXPECT_EQ(band.pixel(2, 4)[0], 0);  // nor below row vmax - 1
}

// Every pixel of the MCU is the block (j x h / hmax, i x v / vmax) of each component, the
// three converted as one pixel, in every form this processor runs, for the usual layouts and
// others, over the whole 16-bit range of the entries; nothing is written beside the MCU's
// pixels.
TEST(EighthConverters, EveryFormAndLayoutTakesTheCoveringBlocks) {
    const int factors[][6] = {{1, 1, 1, 1, 1, 1}, {2, 1, 1, 1, 1, 1}, {2, 2, 1, 1, 1, 1}, {1, 2, 1, 1, 1, 1},
                              {4, 1, 1, 1, 1, 1}, {3, 2, 1, 1, 1, 1}, {2, 2, 2, 1, 1, 2}, {4, 4, 2, 2, 1, 1},
                              {1, 1, 2, 2, 1, 1}, {3, 1, 2, 1, 2, 1}};
    for (const jpeg::SimdForm form : machine::runnable_simd_forms()) {
        const output::EighthConverter convert =
            jpeg::with_simd_form(form, []<jpeg::SimdForm F>() { return output::EIGHTH_CONVERTER<F>; });
        for (const auto& f : factors)
            for (unsigned seed = 1; seed <= 4; ++seed) {
                test_support::BandRows band(48);
                test_support::set_factors(f[0], f[1], f[2], f[3], f[4], f[5]);
                test_support::fill_random_blocks(seed, seed > 2 ? 32767 : 2300);
                const int hmax = state.max_h_samp, vmax = state.max_v_samp;
                const auto x = static_cast<int16_t>(8 * hmax * 2);  // one-eighth pixel 2 x hmax
                convert(x);
                const auto mean = [&](int n, int j, int i) {
                    return state.coef_blocks[n][j * f[2 * n] / hmax][i * f[2 * n + 1] / vmax][0];
                };
                for (int i = 0; i < jpeg::MAX_BAND_ROWS; ++i)
                    for (int p = 0; p < 48; ++p) {
                        uint8_t expected[3] = {0, 0, 0};
                        const int j = p - x / 8;
                        if (i < vmax && j >= 0 && j < hmax)
                            jpeg::store_rgb_pixel(expected, mean(0, j, i), mean(1, j, i), mean(2, j, i));
                        const uint8_t* got = band.pixel(i, p);
                        ASSERT_EQ(std::vector<uint8_t>(got, got + 3), std::vector<uint8_t>(expected, expected + 3))
                            << jpeg::simd_form_name(form) << " " << f[0] << "x" << f[1] << " " << f[2] << "x" << f[3]
                            << " " << f[4] << "x" << f[5] << " seed " << seed << " row " << i << " pixel " << p;
                    }
            }
    }
}

TEST(EighthConverters, GreyTakesEntryZeroOfEveryBlock) {
    test_support::BandRows band(16);
    test_support::set_factors(2, 1, 1, 1, 1, 1);
    state.coef_blocks[0][0][0][0] = -2048;
    state.coef_blocks[0][1][0][0] = 8;
    output::convert_mcu_eighth_grey(16);
    EXPECT_EQ(band.pixel(0, 2)[0], 1);
    EXPECT_EQ(band.pixel(0, 3)[2], 129);
}

// The one block of a greyscale scan's MCU (its frame counts as 1 x 1) gives one pixel at X / 8
// and nothing else, over the range where grey_level clamps at both ends.
TEST(EighthConverters, GreyScanBlockGivesOnePixel) {
    for (const int16_t mean : {-3000, -2048, -25, 0, 8, 2032, 4000}) {
        test_support::BandRows band(8);
        test_support::set_factors(1, 1, 1, 1, 1, 1);
        state.coef_blocks[0][0][0][0] = mean;
        output::convert_mcu_eighth_grey(40);
        for (int p = 0; p < 8; ++p)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(band.pixel(0, p)[c], p == 5 ? output::grey_level(mean) : 0) << mean << " pixel " << p;
        EXPECT_EQ(band.row(1), std::vector<uint8_t>(24, 0));
    }
}

}  // namespace
