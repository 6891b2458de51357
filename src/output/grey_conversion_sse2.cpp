#include "services/decoder_state.h"
#include "jpeg/pixel_vectors.h"
#include "output/grey_conversion.h"

namespace output::sse2 {

void convert_mcu_grey_direct(uint8_t* const* rows, int16_t x) {
    using jpeg::state;
    for (int i = 0; i < state.max_v_samp * 8; ++i) {
        uint8_t* out = rows[i] + 3 * static_cast<int32_t>(x);
        for (int j = 0; j < state.max_h_samp; ++j)
            jpeg::sse2::store_grey_pixels8(out + 24 * j,
                                           jpeg::sse2::load_samples(state.coef_blocks[0][j][i / 8] + 8 * (i % 8)));
    }
}

}  // namespace output::sse2
