// The zig-zag sequence of the coefficients of an 8x8 block and its inverse.
#pragma once

#include <array>
#include <cstdint>

namespace jpeg {

// ZIGZAG_ORDER[k]: natural index (8 x row + column) of the k-th coefficient in zig-zag order.
inline constexpr std::array<uint8_t, 64> ZIGZAG_ORDER = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// NATURAL_TO_ZIGZAG[8 x row + column]: the position of that coefficient in zig-zag order.
inline constexpr std::array<uint8_t, 64> NATURAL_TO_ZIGZAG = [] {
    std::array<uint8_t, 64> inverse{};
    for (uint8_t k = 0; k < 64; ++k) inverse[ZIGZAG_ORDER[k]] = k;
    return inverse;
}();

// Where natural-order entry k lies in a transposed block: 8 x column + row.
constexpr int transposed_index(int k) { return 8 * (k % 8) + k / 8; }

// TRANSPOSED_ZIGZAG_ORDER[k]: the k-th coefficient's index in a transposed block.
inline constexpr std::array<uint8_t, 64> TRANSPOSED_ZIGZAG_ORDER = [] {
    std::array<uint8_t, 64> transposed{};
    for (int k = 0; k < 64; ++k) transposed[k] = static_cast<uint8_t>(transposed_index(ZIGZAG_ORDER[k]));
    return transposed;
}();

}  // namespace jpeg
