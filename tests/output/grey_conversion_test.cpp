#include "output/grey_conversion.h"

#include <gtest/gtest.h>

#include "jpeg/simd_form.h"
#include "machine/processor.h"
#include "support/band_fixture.h"

namespace {

using jpeg::state;
using output::grey_level;

TEST(GreyLevel, WorkedValues) {
    const struct {
        int16_t y;
        uint8_t g;
    } cases[] = {{0, 128},   {7, 128},    {8, 129},    {-9, 128},    {-24, 127},  {-25, 127}, {-40, 126},
                 {-2048, 1}, {2032, 255}, {4000, 255}, {-3000, 0}, {32767, 0}};  // 32767 + 8 wraps
    for (const auto& c : cases) EXPECT_EQ(grey_level(c.y), c.g) << c.y;
}

TEST(GreyConverters, OneByOneLuminanceInATwoByTwoFrameFillsTwoByTwoPixels) {
    test_support::BandRows band(64);
    test_support::set_factors(1, 1, 2, 2, 1, 1);
    for (int e = 0; e < 64; ++e) state.coef_blocks[0][0][0][e] = static_cast<int16_t>(16 * e);
    output::convert_mcu_grey_general(16);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            const uint8_t* p = band.pixel(r, 16 + c);
            const uint8_t g = grey_level(state.coef_blocks[0][0][0][8 * (r / 2) + c / 2]);
            ASSERT_EQ(p[0], g) << r << "," << c;
            ASSERT_EQ(p[1], g);
            ASSERT_EQ(p[2], g);
        }
}

// Each form this processor runs, also over every 16-bit value, where Y + 8 wraps; the MCU ends
// at the rows' right edge, where a store past it is seen.
TEST(GreyConverters, DirectGivesTheGeneralBytes) {
    for (const jpeg::SimdForm simd : machine::runnable_simd_forms()) {
        const char* form = jpeg::simd_form_name(simd);
        const jpeg::RowsConverter direct_form =
            jpeg::with_simd_form(simd, []<jpeg::SimdForm F>() { return output::GREY_DIRECT<F>; });
        for (const auto& f : {std::array<int, 2>{1, 1}, {2, 1}, {2, 2}, {1, 2}, {4, 1}}) {
            for (const int spread : {2300, 32767}) {
                const int x = 8 * f[0];
                test_support::BandRows general(2 * x);
                test_support::set_factors(f[0], f[1], 1, 1, 1, 1);
                test_support::fill_random_blocks(3, spread);
                output::convert_mcu_grey_general(static_cast<int16_t>(x));
                std::vector<std::vector<uint8_t>> expected;
                for (int r = 0; r < jpeg::MAX_BAND_ROWS; ++r) expected.push_back(general.row(r));
                test_support::BandRows direct(2 * x);
                test_support::set_factors(f[0], f[1], 1, 1, 1, 1);
                test_support::fill_random_blocks(3, spread);
                direct_form(state.band_rows, static_cast<int16_t>(x));
                for (int r = 0; r < jpeg::MAX_BAND_ROWS; ++r)
                    ASSERT_EQ(direct.row(r), expected[r])
                        << form << " " << f[0] << "x" << f[1] << " spread " << spread << " row " << r;
            }
        }
    }
}

}  // namespace
