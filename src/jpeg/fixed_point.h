// The 16-bit arithmetic of the decoding road: additions that wrap on purpose, and the high
// half of a signed 16 x 16-bit product, which is how every fixed-point constant is applied.
#pragma once

#include <cstdint>

namespace jpeg {

// The low 16 bits of a wider intermediate, as the 16-bit machine would keep them.
constexpr int16_t wrap16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

// floor(c x x / 65536): the high half of the 32-bit product, rounded towards minus infinity.
constexpr int16_t mul_high(int16_t c, int16_t x) {
    return static_cast<int16_t>((static_cast<int32_t>(c) * x) >> 16);
}

}  // namespace jpeg
