#include "services/decoder_state.h"
#include "jpeg/pixel_vectors_avx2.h"
#include "output/grey_conversion.h"

namespace output::avx2 {

// Block by block, four rows a pass: lanes of rows r and r + 1, each with the row two further on.
void convert_mcu_grey_direct(uint8_t* const* rows, int16_t x) {
    using namespace jpeg::avx2;
    using jpeg::state;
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

}  // namespace output::avx2
