#include "output/eighth_conversion.h"

#include <array>

#include "jpeg/colour_conversion.h"
#include "jpeg/decoder_state.h"
#include "output/grey_conversion.h"

namespace output {
namespace {

using jpeg::state;

// j x factor / largest factor, for factors 1 to 4 and j below the largest: the block of a
// component that covers block j of the MCU, looked up rather than divided for every pixel.
using CoveringBlocks = std::array<std::array<std::array<uint8_t, 4>, 5>, 5>;  // [largest][factor][j]
constexpr CoveringBlocks COVERING = [] {
    CoveringBlocks t{};
    for (int largest = 1; largest <= 4; ++largest)
        for (int factor = 1; factor <= largest; ++factor)
            for (int j = 0; j < largest; ++j) t[largest][factor][j] = static_cast<uint8_t>(j * factor / largest);
    return t;
}();

// Entry 0 of the block of component n that covers one-eighth pixel (j, i) of the MCU.
inline int16_t mean_sample(int n, int j, int i) {
    const jpeg::ComponentInfo& component = state.components[n];
    return state.coef_blocks[n][COVERING[state.max_h_samp][component.h_samp][j]]
                            [COVERING[state.max_v_samp][component.v_samp][i]][0];
}

inline uint8_t* eighth_pixel(int i, int16_t x, int j) { return state.band_rows[i] + 3 * (x / 8 + j); }

}  // namespace

void convert_mcu_eighth(int16_t x) {
    for (int i = 0; i < state.max_v_samp; ++i)
        for (int j = 0; j < state.max_h_samp; ++j)
            jpeg::store_rgb_pixel(eighth_pixel(i, x, j), mean_sample(0, j, i), mean_sample(1, j, i), mean_sample(2, j, i));
}

void convert_mcu_eighth_grey(int16_t x) {
    for (int i = 0; i < state.max_v_samp; ++i) {
        for (int j = 0; j < state.max_h_samp; ++j) {
            uint8_t* out = eighth_pixel(i, x, j);
            out[0] = out[1] = out[2] = grey_level(mean_sample(0, j, i));
        }
    }
}

}  // namespace output
