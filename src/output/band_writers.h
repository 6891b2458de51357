// The band writers: once the scan driver has filled the rows of one band (starting at image
// row y), the output mode's writer turns them into picture lines and sends each to the frame.
#pragma once

#include <cstdint>

namespace output {

// Full size: each band row as it is (colour, monochrome, and a greyscale image's modes 0, 1, 3).
void write_band_full(int16_t y);
// Half size: band row r / 2 holds the half-size line of rows r and r + 1 (output/half_conversion.h).
void write_band_half(int16_t y);
// One-eighth quick view: one pixel per 8 x 8 block, vmax lines per band.
void write_band_eighth(int16_t y);
// Fit modes: an area-weighted reduction by scale_x and scale_y, in 1/128.
void write_band_fit(int16_t y);
// Fit modes, after the last band: the last, partial fitted line.
void flush_fit();

// The image columns [begin, end) whose pixels the band writer of the mode in force sends to
// the frame: an MCU wholly outside them need not be transformed.
struct ColumnSpan {
    int32_t begin, end;
};
ColumnSpan columns_sent();

}  // namespace output
