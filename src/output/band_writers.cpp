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

// The line a full-size band row sends: its first column and its width.
struct SentLine {
    int32_t column;
    int16_t width;
};

SentLine full_line() {
    const int16_t width = std::min(state.image_width, state.frame_width);
    return {first_column(state.image_width, width), width};
}

// Counted in half-size columns.
SentLine half_line() {
    const int32_t half_width = state.image_width / 2;
    const auto width = static_cast<int16_t>(std::min<int32_t>(half_width, state.frame_width));
    return {first_column(half_width, width), width};
}

}  // namespace

ColumnSpan columns_sent_full() {
    const SentLine line = full_line();
    return {line.column, line.column + line.width};
}

ColumnSpan columns_sent_half() {
    const SentLine line = half_line();
    return {2 * line.column, 2 * (line.column + line.width)};
}

void write_band_full(int16_t y) {
    const auto [column, width] = full_line();
    const int32_t top = image_top_line() + y;
    const int32_t rows = rows_in_band(y);
    for (int32_t i = 0; i < rows; ++i) put_frame_line(top + i, state.band_rows[i] + 3 * column, width);
}

// A half-size picture wider than the frame is entered at half-size column screen_offset: the
// offset counts columns of the picture as drawn, as in every mode.
void write_band_half(int16_t y) {
    const auto [column, width] = half_line();
    const int32_t top = image_top_line() + y;
    const int32_t rows = rows_in_band(y);
    // An odd last band's last line comes from its last row and the padding row below the image,
    // which the decoder has filled from the last MCU row.
    for (int32_t i = 0; i < rows; i += 2) put_frame_line((top + i) / 2, state.band_rows[i / 2] + 3 * column, width);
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
