#include "jpeg/inverse_dct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

TEST(InverseDct, DcTermsGiveFlatBlocks) {
    struct Case {
        int16_t dc;
        int16_t sample;
    } cases[] = {{1280, 159}, {-1, -1}, {0, 0}};  // products floor, not truncate toward zero
    for (const Case& c : cases) {
        int16_t block[64] = {c.dc};
        jpeg::inverse_dct_block(block);
        for (int16_t e : block) ASSERT_EQ(e, c.sample) << c.dc;
    }
}

TEST(InverseDct, RowPassOfDc1280) {
    int16_t row[8] = {1280};
    jpeg::idct_row(row);
    for (int16_t e : row) EXPECT_EQ(e, 452);
}

TEST(InverseDct, SumsWrapModulo65536) {
    int16_t row[8] = {32767, 0, 32767, 0, 32767, 0, 32767, 0};
    jpeg::idct_row(row);
    // a0 = 11584 + 11584, t3 = 15136 + 6269: e0 = 44573 kept in 16 bits
    const int16_t expected[8] = {-20963, -8867, 8867, 1763, 1763, 8867, -8867, -20963};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(row[k], expected[k]) << k;
}

// Against the exact transform: a wrong constant, sign or output order shows as a large error.
TEST(InverseDct, CloseToTheExactTransform) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> value(-400, 400);
    for (int trial = 0; trial < 200; ++trial) {
        int16_t block[64];
        double exact[64];
        for (int k = 0; k < 64; ++k) block[k] = static_cast<int16_t>(value(random) * (k < 10 ? 4 : 1));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                double sum = 0;
                for (int v = 0; v < 8; ++v)
                    for (int u = 0; u < 8; ++u)
                        sum += (u ? 1 : M_SQRT1_2) * (v ? 1 : M_SQRT1_2) * block[8 * v + u] *
                               std::cos((2 * x + 1) * u * M_PI / 16) * std::cos((2 * y + 1) * v * M_PI / 16);
                exact[8 * y + x] = sum / 4;
            }
        jpeg::inverse_dct_block(block);
        for (int k = 0; k < 64; ++k) ASSERT_NEAR(block[k], exact[k], 20.0) << "trial " << trial << " entry " << k;
    }
}

}  // namespace
