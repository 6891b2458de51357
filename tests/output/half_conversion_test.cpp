#include "output/half_conversion.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "jpeg/colour_conversion.h"
#include "jpeg/simd_form.h"
#include "machine/processor.h"
#include "output/grey_conversion.h"
#include "support/band_fixture.h"

namespace {

using jpeg::state;

// Each form of the pair means this processor runs, at every width up to 40 (each vector
// width's groups and the pixels after them), in place, on rows exactly as long as their
// sources so that a read past them is seen.
TEST(HalfSizeMeans, EveryFormGivesTheRoundedMeanOfEveryChannel) {
    std::mt19937 random(5);
    for (const jpeg::SimdForm simd : machine::runnable_simd_forms()) {
        const char* form = jpeg::simd_form_name(simd);
        const output::Halve halve = jpeg::with_simd_form(simd, []<jpeg::SimdForm F>() { return output::HALVE<F>; });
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
}

// Each half-size converter, in each form this processor runs, gives the rounded means of the
// full-size converter's 2 x 2 pixels, also where the 16-bit sums wrap, and writes nothing but
// the MCU's half-size pixels: the MCU at the right edge of rows exactly as wide.
TEST(HalfSizeConverters, EveryFormGivesTheMeansOfTheFullSizePixels) {
    using Converter = void (*)(int16_t);
    using Half = Converter output::HalfConverters::*;
    struct Case {
        const char* name;
        int h0, v0, h1, v1;
        Converter full;
        Half half;
    };
    const Case cases[] = {
        {"1x1", 1, 1, 1, 1, jpeg::into_band<jpeg::FIXED_CONVERTERS<jpeg::SimdForm::scalar>.h1v1>,
         &output::HalfConverters::h1v1},
        {"2x1", 2, 1, 1, 1, jpeg::into_band<jpeg::FIXED_CONVERTERS<jpeg::SimdForm::scalar>.h2v1>,
         &output::HalfConverters::h2v1},
        {"2x2", 2, 2, 1, 1, jpeg::into_band<jpeg::FIXED_CONVERTERS<jpeg::SimdForm::scalar>.h2v2>,
         &output::HalfConverters::h2v2},
        {"general 2x2, chroma 1x2", 2, 2, 1, 2, jpeg::convert_mcu_general, &output::HalfConverters::general},
        {"general 4x1", 4, 1, 1, 1, jpeg::convert_mcu_general, &output::HalfConverters::general},
        {"grey 1x1", 1, 1, 1, 1, jpeg::into_band<output::GREY_DIRECT<jpeg::SimdForm::scalar>>,
         &output::HalfConverters::grey},
        {"grey 2x2", 2, 2, 1, 1, jpeg::into_band<output::GREY_DIRECT<jpeg::SimdForm::scalar>>,
         &output::HalfConverters::grey}};
    for (const Case& c : cases)
        for (const int spread : {2300, 32767}) {
            const int x = 8 * c.h0;
            test_support::BandRows full(2 * x);
            test_support::set_factors(c.h0, c.v0, c.h1, c.v1, 1, 1);
            test_support::fill_random_blocks(7, spread);
            c.full(static_cast<int16_t>(x));
            std::vector<std::vector<uint8_t>> expected(jpeg::MAX_BAND_ROWS, std::vector<uint8_t>(6 * x, 0));
            for (int r = 0; r < 4 * c.v0; ++r)
                for (int i = 3 * x / 2; i < 3 * x / 2 + 12 * c.h0; ++i) {
                    const int source = 6 * (i / 3) + i % 3;
                    const auto& upper = full.row(2 * r);
                    const auto& lower = full.row(2 * r + 1);
                    expected[r][i] = static_cast<uint8_t>(
                        (upper[source] + upper[source + 3] + lower[source] + lower[source + 3] + 2) / 4);
                }
            for (const jpeg::SimdForm simd : machine::runnable_simd_forms()) {
                const char* form = jpeg::simd_form_name(simd);
                const Converter half = output::half_converters(simd).*c.half;
                test_support::BandRows band(2 * x);
                test_support::set_factors(c.h0, c.v0, c.h1, c.v1, 1, 1);
                test_support::fill_random_blocks(7, spread);
                half(static_cast<int16_t>(x));
                for (int r = 0; r < jpeg::MAX_BAND_ROWS; ++r)
                    ASSERT_EQ(band.row(r), expected[r])
                        << c.name << " " << form << " spread " << spread << " row " << r;
            }
        }
}

}  // namespace
