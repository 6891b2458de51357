// The fit modes reduce by s/128 in both directions: each source pixel carries the weight s,
// and an output pixel is finished when the weights given to it reach 128. Horizontally within
// each band row into a scratch line, then vertically across rows through column_sums, so every
// source row is read once and a fitted line is sent as soon as its last source row arrives.
// Every sum stays below 255 x 128 = 32,640.
#include <algorithm>
#include <array>

#include "jpeg/decoder_state.h"
#include "output/band_writers.h"
#include "output/frame_line.h"

namespace output {
namespace {

using jpeg::state;

using FittedLine = std::array<uint8_t, 3 * jpeg::FIT_COLUMNS>;

// The horizontal pass of one source row into scratch: display_width pixels, the last one
// partial (less than the full weight, not rescaled). With -y the first image's scale and width
// stay in force: the pass stops once display_width pixels are made, so a wider later image is
// cut at the right, and a narrower one leaves black columns beyond its own width.
void reduce_row(const uint8_t* row, uint8_t* scratch) {
    const int32_t step = state.scale_x;
    const int32_t limit = state.display_width;
    int32_t weight = 0;
    int32_t sum[3] = {0, 0, 0};
    int32_t k = 0;
    for (int32_t x = 0; x < state.image_width && k < limit; ++x) {
        const uint8_t* pixel = row + 3 * x;
        weight += step;
        if (weight >= 128) {
            const int32_t completes = 128 - (weight - step);
            const int32_t starts = weight - 128;
            for (int c = 0; c < 3; ++c) {
                scratch[3 * k + c] = static_cast<uint8_t>((pixel[c] * completes + sum[c]) / 128);
                sum[c] = pixel[c] * starts;
            }
            weight = starts;
            ++k;
        } else {
            for (int c = 0; c < 3; ++c) sum[c] += pixel[c] * step;
        }
    }
    if (k < limit) {
        for (int c = 0; c < 3; ++c) scratch[3 * k + c] = static_cast<uint8_t>(sum[c] / 128);
        ++k;
    }
    std::fill(scratch + 3 * k, scratch + 3 * limit, uint8_t{0});
}

// The vertical step of one reduced row: completes the pending fitted line when the row's
// weight reaches 128, else adds to it.
void add_row(const uint8_t* scratch) {
    const int32_t columns = 3 * state.display_width;
    const int32_t before = state.fit_row_phase;
    const int32_t phase = before + state.scale_y;
    uint16_t* sums = &state.column_sums[0][0];
    if (phase < 128) {
        state.fit_row_phase = static_cast<int16_t>(phase);
        for (int32_t j = 0; j < columns; ++j) sums[j] = static_cast<uint16_t>(sums[j] + scratch[j] * state.scale_y);
        return;
    }
    const int32_t completes = 128 - before;
    const int32_t starts = phase - 128;
    state.fit_row_phase = static_cast<int16_t>(starts);
    const int32_t line = static_cast<uint16_t>(state.fit_rows_out);
    state.fit_rows_out = static_cast<int16_t>(line + 1);
    FittedLine fitted;
    for (int32_t j = 0; j < columns; ++j) {
        fitted[j] = static_cast<uint8_t>((scratch[j] * completes + sums[j]) / 128);
        sums[j] = static_cast<uint16_t>(scratch[j] * starts);
    }
    put_frame_line(line, fitted.data(), state.display_width);
}

}  // namespace

void write_band_fit(int16_t y) {
    const int32_t rows = rows_in_band(y);
    for (int32_t i = 0; i < rows; ++i) {
        reduce_row(state.band_rows[i], state.param_buffer);
        add_row(state.param_buffer);
    }
}

void flush_fit() {
    if (state.fit_row_phase <= 0) return;
    const int32_t columns = 3 * state.display_width;
    FittedLine fitted;
    for (int32_t j = 0; j < columns; ++j) fitted[j] = static_cast<uint8_t>((&state.column_sums[0][0])[j] / 128);
    put_frame_line(static_cast<uint16_t>(state.fit_rows_out), fitted.data(), state.display_width);
}

}  // namespace output
