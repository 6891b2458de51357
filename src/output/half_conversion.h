// Half size: each MCU into the band at half its size, as the rounded means of its 2 x 2
// pixels. MCU rows r and r + 1 give band row r / 2, and the MCU's left edge X half column X / 2;
// write_band_half sends the rows as they are.
#pragma once

#include <cstdint>

namespace output {

// The converter of each sampling case (jpeg/colour_conversion.h) and of a greyscale image's
// luminance (convert_mcu_grey_direct), at half size.
void convert_mcu_half_h1v1(int16_t x);
void convert_mcu_half_h2v1(int16_t x);
void convert_mcu_half_h2v2(int16_t x);
void convert_mcu_half_general(int16_t x);
void convert_mcu_half_grey(int16_t x);

// The half-size means of a row pair: output pixel k at out from source pixels 2k and 2k + 1 of
// upper and lower; out may be upper itself.
namespace base {
void halve(uint8_t* out, const uint8_t* upper, const uint8_t* lower, int32_t width);
}
namespace avx2 {
void halve(uint8_t* out, const uint8_t* upper, const uint8_t* lower, int32_t width);
}

// The forms of the fixed cases that the converters choose between, as for the full-size ones:
// base (the MCU at full size in rows of its own, then halved) on every processor of the
// build, avx2 (the means taken before the pixels are stored) only where jpeg::has_avx2().
namespace base {
void convert_mcu_half_h1v1(int16_t x);
void convert_mcu_half_h2v1(int16_t x);
void convert_mcu_half_h2v2(int16_t x);
void convert_mcu_half_grey(int16_t x);
}  // namespace base
namespace avx2 {
void convert_mcu_half_h1v1(int16_t x);
void convert_mcu_half_h2v1(int16_t x);
void convert_mcu_half_h2v2(int16_t x);
void convert_mcu_half_grey(int16_t x);
}  // namespace avx2

}  // namespace output
