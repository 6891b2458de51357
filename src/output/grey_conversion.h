// One MCU's luminance from coef_blocks slot 0 into the band as grey pixels (three equal bytes).
#pragma once

#include <cstdint>

#include "jpeg/fixed_point.h"

namespace output {

// The grey byte of a sample in the x16 scale: (Y + 8) / 16 + 128, the division truncating
// toward zero, clamped to 0..255.
constexpr uint8_t grey_level(int16_t y) {
    const auto g = static_cast<int16_t>(jpeg::wrap16(y + 8) / 16 + 128);
    return g < 0 ? 0 : g > 255 ? 255 : static_cast<uint8_t>(g);
}

// Component 0 with factors below the frame's largest: its samples repeated by the stepper.
void convert_mcu_grey_general(int16_t x);
// Component 0 with the frame's largest factors: eight samples per step, no stepping.
void convert_mcu_grey_direct(int16_t x);
// The same into rows of the caller's: MCU row r at rows[r] + 3 x X.
void convert_mcu_grey_direct_into(uint8_t* const* rows, int16_t x);

// The forms convert_mcu_grey_direct chooses between, as for the colour converters: base on every
// processor of the build, avx2 only where jpeg::has_avx2().
namespace base {
void convert_mcu_grey_direct(uint8_t* const* rows, int16_t x);
}
namespace avx2 {
void convert_mcu_grey_direct(uint8_t* const* rows, int16_t x);
}

}  // namespace output
