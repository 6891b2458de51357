#include "jpeg/colour_conversion.h"

#include "services/decoder_state.h"
#include "jpeg/sample_stepper.h"

namespace jpeg {

namespace scalar {

void convert_mcu_h1v1(uint8_t* const* rows, int16_t x) {
    const int16_t* y = state.coef_blocks[0][0][0];
    const int16_t* cb = state.coef_blocks[1][0][0];
    const int16_t* cr = state.coef_blocks[2][0][0];
    for (int r = 0; r < 8; ++r) {
        uint8_t* out = pixel_at(rows, r, x);
        for (int c = 0; c < 8; ++c) store_rgb_pixel(out + 3 * c, y[8 * r + c], cb[8 * r + c], cr[8 * r + c]);
    }
}

void convert_mcu_h2v1(uint8_t* const* rows, int16_t x) {
    const int16_t* cb = state.coef_blocks[1][0][0];
    const int16_t* cr = state.coef_blocks[2][0][0];
    for (int r = 0; r < 8; ++r) {
        uint8_t* out = pixel_at(rows, r, x);
        for (int half = 0; half < 2; ++half) {
            const int16_t* y = state.coef_blocks[0][half][0] + 8 * r;
            const int chroma = 8 * r + 4 * half;
            for (int c = 0; c < 8; ++c)
                store_rgb_pixel(out + 3 * (8 * half + c), y[c], cb[chroma + c / 2], cr[chroma + c / 2]);
        }
    }
}

void convert_mcu_h2v2(uint8_t* const* rows, int16_t x) {
    const int16_t* cb = state.coef_blocks[1][0][0];
    const int16_t* cr = state.coef_blocks[2][0][0];
    for (int r = 0; r < 16; ++r) {
        uint8_t* out = pixel_at(rows, r, x);
        for (int half = 0; half < 2; ++half) {
            const int16_t* y = state.coef_blocks[0][half][r / 8] + 8 * (r % 8);
            const int chroma = 8 * (r / 2) + 4 * half;
            for (int c = 0; c < 8; ++c)
                store_rgb_pixel(out + 3 * (8 * half + c), y[c], cb[chroma + c / 2], cr[chroma + c / 2]);
        }
    }
}

}  // namespace scalar

void convert_mcu_general(int16_t x) { convert_mcu_general_into(state.band_rows, x); }

void convert_mcu_general_into(uint8_t* const* rows, int16_t x) {
    const int16_t hmax = state.max_h_samp;
    const int16_t vmax = state.max_v_samp;
    for (int i = 0; i < vmax * 8; ++i) {
        const int16_t* samples[3][4];  // the sample row of each component, per block column
        int16_t h[3];
        for (int n = 0; n < 3; ++n) {
            const ComponentInfo& component = state.components[n];
            h[n] = component.h_samp;
            const int s = i * component.v_samp / vmax;
            for (int k = 0; k < 4; ++k) samples[n][k] = state.coef_blocks[n][k][s / 8] + 8 * (s % 8);
        }
        SampleStepper stepper[3];
        int16_t sample[3] = {0, 0, 0};
        uint8_t* out = pixel_at(rows, i, x);
        for (int k = 0; k < hmax * 8; ++k) {
            for (int n = 0; n < 3; ++n)
                if (stepper[n].step(h[n], hmax)) sample[n] = samples[n][stepper[n].block_column][stepper[n].column];
            store_rgb_pixel(out + 3 * k, sample[0], sample[1], sample[2]);
        }
    }
}

}  // namespace jpeg
