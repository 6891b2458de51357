#include "jpeg/colour_conversion.h"

#include "jpeg/decoder_state.h"
#include "jpeg/pixel_vectors.h"
#include "jpeg/pixel_vectors_avx2.h"
#include "jpeg/sample_stepper.h"

namespace jpeg {
namespace {

inline uint8_t* pixel_at(uint8_t* const* rows, int row, int16_t x) { return rows[row] + 3 * static_cast<int32_t>(x); }

}  // namespace

namespace base {
#if defined(__SSE2__)

void convert_mcu_h1v1(uint8_t* const* rows, int16_t x) {
    const int16_t* y = state.coef_blocks[0][0][0];
    const int16_t* cb = state.coef_blocks[1][0][0];
    const int16_t* cr = state.coef_blocks[2][0][0];
    for (int r = 0; r < 8; ++r)
        store_rgb_pixels8(pixel_at(rows, r, x), load_samples(y + 8 * r),
                          chroma_terms(load_samples(cb + 8 * r), load_samples(cr + 8 * r)));
}

// One row of two luminance blocks; the eight chroma samples each serve two pixels.
inline void convert_row_h2(uint8_t* out, const int16_t* left, const int16_t* right, const ChromaTerms& chroma) {
    store_rgb_pixels8(out, load_samples(left), left_half_doubled(chroma));
    store_rgb_pixels8(out + 24, load_samples(right), right_half_doubled(chroma));
}

void convert_mcu_h2v1(uint8_t* const* rows, int16_t x) {
    const int16_t* cb = state.coef_blocks[1][0][0];
    const int16_t* cr = state.coef_blocks[2][0][0];
    for (int r = 0; r < 8; ++r)
        convert_row_h2(pixel_at(rows, r, x), state.coef_blocks[0][0][0] + 8 * r, state.coef_blocks[0][1][0] + 8 * r,
                       chroma_terms(load_samples(cb + 8 * r), load_samples(cr + 8 * r)));
}

// Every chroma row serves two output rows.
void convert_mcu_h2v2(uint8_t* const* rows, int16_t x) {
    const int16_t* cb = state.coef_blocks[1][0][0];
    const int16_t* cr = state.coef_blocks[2][0][0];
    for (int s = 0; s < 8; ++s) {
        const ChromaTerms chroma = chroma_terms(load_samples(cb + 8 * s), load_samples(cr + 8 * s));
        for (int r = 2 * s; r < 2 * s + 2; ++r)
            convert_row_h2(pixel_at(rows, r, x), state.coef_blocks[0][0][r / 8] + 8 * (r % 8),
                           state.coef_blocks[0][1][r / 8] + 8 * (r % 8), chroma);
    }
}

#else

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

#endif
}  // namespace base

#if defined(MIRUPIX_AVX2)
namespace avx2 {

// Sixteen pixels of row r (lane 0) and of row r + 1 (lane 1).
MIRUPIX_AVX2 inline void store_row_pair(uint8_t* const* rows, int r, int16_t x, const PixelBytes& pixels) {
    uint8_t* const out[4] = {pixel_at(rows, r, x), pixel_at(rows, r, x) + 24, pixel_at(rows, r + 1, x),
                             pixel_at(rows, r + 1, x) + 24};
    store_rgb_pixels32(out, pixels);
}

MIRUPIX_AVX2 void convert_mcu_h1v1(uint8_t* const* rows, int16_t x) {
    for (int r = 0; r < 8; r += 4) {
        uint8_t* const out[4] = {pixel_at(rows, r, x), pixel_at(rows, r + 2, x), pixel_at(rows, r + 1, x),
                                 pixel_at(rows, r + 3, x)};
        store_rgb_pixels32(out, rgb_bytes_h1v1(state.coef_blocks[0][0][0], state.coef_blocks[1][0][0],
                                               state.coef_blocks[2][0][0], r));
    }
}

MIRUPIX_AVX2 void convert_mcu_h2v1(uint8_t* const* rows, int16_t x) {
    for (int r = 0; r < 8; r += 2)
        store_row_pair(rows, r, x,
                       rgb_bytes_h2v1(state.coef_blocks[0][0], state.coef_blocks[0][1], state.coef_blocks[1][0][0],
                                      state.coef_blocks[2][0][0], r));
}

MIRUPIX_AVX2 void convert_mcu_h2v2(uint8_t* const* rows, int16_t x) {
    for (int s = 0; s < 8; ++s)
        store_row_pair(rows, 2 * s, x,
                       rgb_bytes_h2v2(state.coef_blocks[0][0], state.coef_blocks[0][1], state.coef_blocks[1][0][0],
                                      state.coef_blocks[2][0][0], s));
}

}  // namespace avx2
#endif

void convert_mcu_h1v1(int16_t x) { convert_mcu_h1v1_into(state.band_rows, x); }
void convert_mcu_h1v1_into(uint8_t* const* rows, int16_t x) { MIRUPIX_WIDEST(convert_mcu_h1v1)(rows, x); }
void convert_mcu_h2v1(int16_t x) { convert_mcu_h2v1_into(state.band_rows, x); }
void convert_mcu_h2v1_into(uint8_t* const* rows, int16_t x) { MIRUPIX_WIDEST(convert_mcu_h2v1)(rows, x); }
void convert_mcu_h2v2(int16_t x) { convert_mcu_h2v2_into(state.band_rows, x); }
void convert_mcu_h2v2_into(uint8_t* const* rows, int16_t x) { MIRUPIX_WIDEST(convert_mcu_h2v2)(rows, x); }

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
