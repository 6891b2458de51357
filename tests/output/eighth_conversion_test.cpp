#include "output/eighth_conversion.h"

#include <gtest/gtest.h>

#include "jpeg/colour_conversion.h"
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
    output::convert_mcu_eighth(32);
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

TEST(EighthConverters, GreyTakesEntryZeroOfEveryBlock) {
    test_support::BandRows band(16);
    test_support::set_factors(2, 1, 1, 1, 1, 1);
    state.coef_blocks[0][0][0][0] = -2048;
    state.coef_blocks[0][1][0][0] = 8;
    output::convert_mcu_eighth_grey(16);
    EXPECT_EQ(band.pixel(0, 2)[0], 1);
    EXPECT_EQ(band.pixel(0, 3)[2], 129);
}

}  // namespace
