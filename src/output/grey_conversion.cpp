#include "output/grey_conversion.h"

#include "services/decoder_state.h"
#include "jpeg/sample_stepper.h"

namespace output {
namespace {

using jpeg::state;

inline void store_grey(uint8_t* out, uint8_t g) { out[0] = out[1] = out[2] = g; }

}  // namespace

void convert_mcu_grey_general(int16_t x) {
    const int16_t hmax = state.max_h_samp;
    const int16_t vmax = state.max_v_samp;
    const int16_t h = state.components[0].h_samp;
    for (int i = 0; i < vmax * 8; ++i) {
        const int s = i * state.components[0].v_samp / vmax;
        jpeg::SampleStepper stepper;
        uint8_t g = 0;
        uint8_t* out = state.band_rows[i] + 3 * static_cast<int32_t>(x);
        for (int k = 0; k < hmax * 8; ++k) {
            if (stepper.step(h, hmax)) g = grey_level(state.coef_blocks[0][stepper.block_column][s / 8][8 * (s % 8) + stepper.column]);
            store_grey(out + 3 * k, g);
        }
    }
}

void scalar::convert_mcu_grey_direct(uint8_t* const* rows, int16_t x) {
    for (int i = 0; i < state.max_v_samp * 8; ++i) {
        uint8_t* out = rows[i] + 3 * static_cast<int32_t>(x);
        for (int j = 0; j < state.max_h_samp; ++j) {
            const int16_t* samples = state.coef_blocks[0][j][i / 8] + 8 * (i % 8);
            for (int c = 0; c < 8; ++c) store_grey(out + 3 * (8 * j + c), grey_level(samples[c]));
        }
    }
}

}  // namespace output
