// Band rows for converter tests: state.band_rows pointing at zeroed rows wide enough for an
// MCU at column x, and the MCU blocks filled with values.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "app/program.h"
#include "services/decoder_state.h"

namespace test_support {

class BandRows {
public:
    explicit BandRows(int width_pixels) {
        app::reset_program_state();
        for (int r = 0; r < jpeg::MAX_BAND_ROWS; ++r) {
            rows_[r].assign(static_cast<size_t>(width_pixels) * 3, 0);
            jpeg::state.band_rows[r] = rows_[r].data();
        }
    }
    const uint8_t* pixel(int row, int x) const { return &rows_[row][3 * static_cast<size_t>(x)]; }
    const std::vector<uint8_t>& row(int r) const { return rows_[r]; }

private:
    std::array<std::vector<uint8_t>, jpeg::MAX_BAND_ROWS> rows_;
};

// Frame factors for components 0 to 2 and the largest of them.
inline void set_factors(int h0, int v0, int h1, int v1, int h2, int v2) {
    const int h[3] = {h0, h1, h2}, v[3] = {v0, v1, v2};
    jpeg::state.component_count = 3;
    jpeg::state.max_h_samp = jpeg::state.max_v_samp = 1;
    for (int c = 0; c < 3; ++c) {
        jpeg::state.components[c].h_samp = static_cast<int16_t>(h[c]);
        jpeg::state.components[c].v_samp = static_cast<int16_t>(v[c]);
        if (h[c] > jpeg::state.max_h_samp) jpeg::state.max_h_samp = static_cast<int16_t>(h[c]);
        if (v[c] > jpeg::state.max_v_samp) jpeg::state.max_v_samp = static_cast<int16_t>(v[c]);
    }
}

// Every entry of every block: samples of the x16 scale, by default a little beyond 0..255;
// a spread of 32767 covers every 16-bit value, where the converters' sums wrap.
inline void fill_random_blocks(unsigned seed, int spread = 2300) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> sample(-spread - (spread == 32767), spread);
    for (auto& slot : jpeg::state.coef_blocks)
        for (auto& column : slot)
            for (auto& block : column)
                for (int16_t& e : block) e = static_cast<int16_t>(sample(random));
}

}  // namespace test_support
