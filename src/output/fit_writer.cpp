// The fit modes reduce by s/128 in both directions: each source pixel carries the weight s,
// and an output pixel is finished when the weights given to it reach 128. Horizontally within
// each band row into a scratch line, then vertically across rows through column_sums, so every
// source row is read once and a fitted line is sent as soon as its last source row arrives.
// Every sum stays below 255 x 128 = 32,640.
#include <algorithm>
#include <array>

#include "services/decoder_state.h"
#include "output/band_writers.h"
#include "output/frame_line.h"

namespace output {
namespace {

using jpeg::state;

using FittedLine = std::array<uint8_t, 3 * jpeg::FIT_COLUMNS>;

// A pixel's three channels in 16-bit fields of one word, so that one multiplication weighs all
// three: the sums of the pass stay below 255 x 128, and a field never carries into the next.
inline uint64_t channel_fields(const uint8_t* pixel) {
    return pixel[0] | uint64_t{pixel[1]} << 16 | uint64_t{pixel[2]} << 32;
}
// Each field divided by 128.
inline void store_fields_128th(uint8_t* out, uint64_t sums) {
    for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(sums >> (16 * c + 7));
}

// The horizontal pass of one source row into scratch: display_width pixels, the last one
// partial (less than the full weight, not rescaled). With -y the first image's scale and width
// stay in force: the pass stops once display_width pixels are made, so a wider later image is
// cut at the right, and a narrower one leaves black columns beyond its own width.
// Output pixel k takes the whole weight of the source pixels that leave its weight below 128,
// summed before they are weighed, then the completing pixel's share.
void reduce_row(const uint8_t* row, uint8_t* scratch) {
    const int32_t step = state.scale_x;
    const int32_t limit = state.display_width;
    const int32_t width = state.image_width;
    int32_t weight = 0;
    uint64_t sums = 0;
    int32_t x = 0;
    int32_t k = 0;
    for (; k < limit; ++k) {
        const int32_t whole = std::min((127 - weight) / step, width - x);
        uint64_t pixels = 0;
        for (const int32_t end = x + whole; x < end; ++x) pixels += channel_fields(row + 3 * x);
        sums += pixels * static_cast<uint32_t>(step);
        weight += whole * step;
        if (x == width) break;
        const uint64_t completing = channel_fields(row + 3 * x);
        ++x;
        const int32_t starts = weight + step - 128;
        store_fields_128th(scratch + 3 * k, sums + completing * static_cast<uint32_t>(step - starts));
        sums = completing * static_cast<uint32_t>(starts);
        weight = starts;
    }
    if (k < limit) {
        store_fields_128th(scratch + 3 * k, sums);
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
