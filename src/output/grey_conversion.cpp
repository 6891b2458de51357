#include "output/grey_conversion.h"

#include "jpeg/decoder_state.h"
#include "jpeg/pixel_vectors.h"
#include "jpeg/pixel_vectors_avx2.h"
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

namespace base {

void convert_mcu_grey_direct(uint8_t* const* rows, int16_t x) {
    for (int i = 0; i < state.max_v_samp * 8; ++i) {
        uint8_t* out = rows[i] + 3 * static_cast<int32_t>(x);
        for (int j = 0; j < state.max_h_samp; ++j) {
            const int16_t* samples = state.coef_blocks[0][j][i / 8] + 8 * (i % 8);
#if defined(__SSE2__)
            jpeg::store_grey_pixels8(out + 24 * j, jpeg::load_samples(samples));
#else
            for (int c = 0; c < 8; ++c) store_grey(out + 3 * (8 * j + c), grey_level(samples[c]));
#endif
        }
    }
}

}  // namespace base

#if defined(MIRUPIX_AVX2)
namespace avx2 {

// Block by block, four rows a pass: lanes of rows r and r + 1, each with the row two further on.
MIRUPIX_AVX2 void convert_mcu_grey_direct(uint8_t* const* rows, int16_t x) {
    using namespace jpeg::avx2;
    for (int b = 0; b < state.max_v_samp; ++b)
        for (int j = 0; j < state.max_h_samp; ++j)
            for (int r = 0; r < 8; r += 4) {
                const int16_t* samples = state.coef_blocks[0][j][b] + 8 * r;
                const int32_t column = 3 * static_cast<int32_t>(x) + 24 * j;
                uint8_t* const* four = rows + 8 * b + r;
                uint8_t* const out[4] = {four[0] + column, four[2] + column, four[1] + column, four[3] + column};
                store_grey_pixels32(out, _mm256_packus_epi16(grey_words(load_samples16(samples)),
                                                             grey_words(load_samples16(samples + 16))));
            }
}

}  // namespace avx2
#endif

void convert_mcu_grey_direct(int16_t x) { convert_mcu_grey_direct_into(state.band_rows, x); }
void convert_mcu_grey_direct_into(uint8_t* const* rows, int16_t x) { MIRUPIX_WIDEST(convert_mcu_grey_direct)(rows, x); }

}  // namespace output
