// The band writers: once the scan driver has filled the rows of one band (starting at image
// row y), the output mode's writer turns them into picture lines and sends each to the frame.
#pragma once

#include <cstdint>

namespace output {

// Full size: each band row as it is (colour, monochrome, and a greyscale image's modes 0, 1, 3).
void write_band_full(int16_t y);
// Half size: the rounded mean of every 2 x 2 pixels, built in place in the band.
void write_band_half(int16_t y);
// One-eighth quick view: one pixel per 8 x 8 block, vmax lines per band.
void write_band_eighth(int16_t y);
// Fit modes: an area-weighted reduction by scale_x and scale_y, in 1/128.
void write_band_fit(int16_t y);
// Fit modes, after the last band: the last, partial fitted line.
void flush_fit();

// The half-size means of a row pair: output pixel k at out from source pixels 2k and 2k + 1 of
// upper and lower; out may be upper itself. The forms write_band_half chooses between, as for
// the converters: base on every processor of the build, avx2 only where jpeg::has_avx2().
namespace base {
void halve(uint8_t* out, const uint8_t* upper, const uint8_t* lower, int32_t width);
}
namespace avx2 {
void halve(uint8_t* out, const uint8_t* upper, const uint8_t* lower, int32_t width);
}

}  // namespace output
