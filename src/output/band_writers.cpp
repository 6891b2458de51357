#include "output/band_writers.h"

#include <algorithm>

#include "services/decoder_state.h"
#include "output/frame_line.h"
#include "services/output_mode.h"

namespace output {
namespace {

using jpeg::state;

// The first column to send of a row of picture_width pixels when width of them are sent. The
// set-up keeps screen_offset there for the file's first image; a later image of a multi-image
// file may be narrower, and the line must still come from inside its row.
int32_t first_column(int32_t picture_width, int32_t width) {
    return std::clamp<int32_t>(state.screen_offset, 0, picture_width - width);
}

// The line a band row sends: its first column and its width, both counted in the picture's
// columns as drawn, at most `widest` of them.
struct SentLine {
    int32_t column;
    int16_t width;
};

SentLine sent_line(Reduction reduction, int32_t widest) {
    const int32_t drawn = drawn_columns(reduction, state.image_width);
    const auto width = static_cast<int16_t>(std::min(drawn, widest));
    return {first_column(drawn, width), width};
}

}  // namespace

// Each drawn column of half size is made of two image columns. The fit writer reduces every
// column of a row, and one-eighth size takes every column too.
ColumnSpan columns_sent() {
    const Reduction reduction = output_mode(state.output_mode).reduction;
    if (reduction != Reduction::none && reduction != Reduction::half) return {0, state.image_width};
    const int32_t image_columns = reduction == Reduction::half ? 2 : 1;
    const SentLine line = sent_line(reduction, state.frame_width);
    return {image_columns * line.column, image_columns * (line.column + line.width)};
}

void write_band_full(int16_t y) {
    const auto [column, width] = sent_line(Reduction::none, state.frame_width);
    const int32_t top = image_top_line() + y;
    const int32_t rows = rows_in_band(y);
    for (int32_t i = 0; i < rows; ++i) put_frame_line(top + i, state.band_rows[i] + 3 * column, width);
}

// A half-size picture wider than the frame is entered at half-size column screen_offset: the
// offset counts columns of the picture as drawn, as in every mode.
void write_band_half(int16_t y) {
    const auto [column, width] = sent_line(Reduction::half, state.frame_width);
    const int32_t top = image_top_line() + y;
    const int32_t rows = rows_in_band(y);
    // An odd last band's last line comes from its last row and the padding row below the image,
    // which the decoder has filled from the last MCU row.
    for (int32_t i = 0; i < rows; i += 2) put_frame_line((top + i) / 2, state.band_rows[i / 2] + 3 * column, width);
}

// A one-eighth picture wider than the frame is entered at one-eighth column screen_offset, the
// column of the picture as drawn, as in half size. A line is at most 640 pixels, whatever the
// frame's width.
void write_band_eighth(int16_t y) {
    const auto [column, width] = sent_line(Reduction::eighth, 640);
    int32_t rows = state.max_v_samp;
    if (drawn_lines(Reduction::eighth, state.image_height) < y / 8 + rows)
        rows = drawn_lines(Reduction::eighth, state.image_height - y);
    const int32_t top = (image_top_line() + y) / 8;
    for (int32_t i = 0; i < rows; ++i) put_frame_line(top + i, state.band_rows[i] + 3 * column, width);
}

}  // namespace output
