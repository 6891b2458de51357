#include <cstdint>

#include "jpeg/colour_conversion.h"
#include "services/decoder_state.h"
#include "jpeg/pixel_vectors_avx2.h"

namespace jpeg::avx2 {

// Sixteen pixels of row r (lane 0) and of row r + 1 (lane 1).
inline void store_row_pair(uint8_t* const* rows, int r, int16_t x, const PixelBytes& pixels) {
    uint8_t* const out[4] = {pixel_at(rows, r, x), pixel_at(rows, r, x) + 24, pixel_at(rows, r + 1, x),
                             pixel_at(rows, r + 1, x) + 24};
    store_rgb_pixels32(out, pixels);
}

void convert_mcu_h1v1(uint8_t* const* rows, int16_t x) {
    for (int r = 0; r < 8; r += 4) {
        uint8_t* const out[4] = {pixel_at(rows, r, x), pixel_at(rows, r + 2, x), pixel_at(rows, r + 1, x),
                                 pixel_at(rows, r + 3, x)};
        store_rgb_pixels32(out, rgb_bytes_h1v1(state.coef_blocks[0][0][0], state.coef_blocks[1][0][0],
                                               state.coef_blocks[2][0][0], r));
    }
}

void convert_mcu_h2v1(uint8_t* const* rows, int16_t x) {
    for (int r = 0; r < 8; r += 2)
        store_row_pair(rows, r, x,
                       rgb_bytes_h2v1(state.coef_blocks[0][0], state.coef_blocks[0][1], state.coef_blocks[1][0][0],
                                      state.coef_blocks[2][0][0], r));
}

void convert_mcu_h2v2(uint8_t* const* rows, int16_t x) {
    for (int s = 0; s < 8; ++s)
        store_row_pair(rows, 2 * s, x,
                       rgb_bytes_h2v2(state.coef_blocks[0][0], state.coef_blocks[0][1], state.coef_blocks[1][0][0],
                                      state.coef_blocks[2][0][0], s));
}

}  // namespace jpeg::avx2
