#include <cstdint>

#include "jpeg/colour_conversion.h"
#include "services/decoder_state.h"
#include "jpeg/pixel_vectors.h"

namespace jpeg::sse2 {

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

}  // namespace jpeg::sse2
