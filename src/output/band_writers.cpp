#include "output/band_writers.h"

#include <algorithm>

#include "jpeg/decoder_state.h"
#include "output/frame_line.h"

namespace output {
namespace {

using jpeg::state;

// The first column to send of a row of picture_width pixels when width of them are sent. The
// set-up keeps screen_offset there for the file's first image; a later image of a multi-image
// file may be narrower, and the line must still come from inside its row.
int32_t first_column(int32_t picture_width, int32_t width) {
    return std::clamp<int32_t>(state.screen_offset, 0, picture_width - width);
}

// One output pixel: the mean of two pixels of each row, rounded to nearest, halves upwards.
inline void mean_of_four(uint8_t* out, const uint8_t* upper, const uint8_t* lower) {
    for (int c = 0; c < 3; ++c)
        out[c] = static_cast<uint8_t>((upper[c] + upper[c + 3] + lower[c] + lower[c + 3] + 2) >> 2);
}

// Output pixel k overwrites bytes 3k to 3k + 2 of the upper row, which no later pixel reads
// (they lie at or before source pixel 2k).
void halve_in_place(uint8_t* upper, const uint8_t* lower, int32_t width) {
    int32_t k = 0;
    for (; k + 4 <= width; k += 4) {
        mean_of_four(upper + 3 * k, upper + 6 * k, lower + 6 * k);
        mean_of_four(upper + 3 * k + 3, upper + 6 * k + 6, lower + 6 * k + 6);
        mean_of_four(upper + 3 * k + 6, upper + 6 * k + 12, lower + 6 * k + 12);
        mean_of_four(upper + 3 * k + 9, upper + 6 * k + 18, lower + 6 * k + 18);
    }
    for (; k < width; ++k) mean_of_four(upper + 3 * k, upper + 6 * k, lower + 6 * k);
}

}  // namespace

void write_band_full(int16_t y) {
    const int16_t width = std::min(state.image_width, state.frame_width);
    const int32_t column = first_column(state.image_width, width);
    const int32_t top = image_top_line() + y;
    const int32_t rows = rows_in_band(y);
    for (int32_t i = 0; i < rows; ++i) put_frame_line(top + i, state.band_rows[i] + 3 * column, width);
}

// A half-size picture wider than the frame is entered at half-size column screen_offset (image
// column 2 x screen_offset): the offset counts columns of the picture as drawn, as in every mode.
void write_band_half(int16_t y) {
    const int32_t half_width = state.image_width / 2;
    const auto width = static_cast<int16_t>(std::min<int32_t>(half_width, state.frame_width));
    const int32_t column = 2 * first_column(half_width, width);
    const int32_t top = image_top_line() + y;
    const int32_t rows = rows_in_band(y);
    // An odd last band pairs its last row with the padding row below the image, which the
    // decoder has filled from the last MCU row.
    for (int32_t i = 0; i < rows; i += 2) {
        uint8_t* line = state.band_rows[i] + 3 * column;
        halve_in_place(line, state.band_rows[i + 1] + 3 * column, width);
        put_frame_line((top + i) / 2, line, width);
    }
}

// A one-eighth picture wider than the frame is entered at one-eighth column screen_offset, the
// column of the picture as drawn, as in half size.
void write_band_eighth(int16_t y) {
    const int32_t eighth_width = (state.image_width + 7) / 8;
    const auto width = static_cast<int16_t>(std::min<int32_t>(eighth_width, 640));
    const int32_t column = first_column(eighth_width, width);
    int32_t rows = state.max_v_samp;
    if ((state.image_height + 7) / 8 < y / 8 + rows) rows = (state.image_height - y + 7) / 8;
    const int32_t top = (image_top_line() + y) / 8;
    for (int32_t i = 0; i < rows; ++i) put_frame_line(top + i, state.band_rows[i] + 3 * column, width);
}

}  // namespace output
