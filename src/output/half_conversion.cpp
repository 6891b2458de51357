#include "output/half_conversion.h"

#include <cstring>

#include "jpeg/colour_conversion.h"
#include "services/decoder_state.h"
#include "output/grey_conversion.h"

namespace output {
namespace {

using jpeg::state;

// One output pixel: the mean of two pixels of each row, rounded to nearest, halves upwards.
inline void mean_of_four(uint8_t* out, const uint8_t* upper, const uint8_t* lower) {
    for (int c = 0; c < 3; ++c)
        out[c] = static_cast<uint8_t>((upper[c] + upper[c + 3] + lower[c] + lower[c + 3] + 2) >> 2);
}

}  // namespace

// Done in place (out = upper), output pixel k overwrites bytes 3k to 3k + 2 of the upper row,
// which no later pixel reads (they lie at or before source pixel 2k).
void scalar::halve(uint8_t* out, const uint8_t* upper, const uint8_t* lower, int32_t width) {
    for (int32_t k = 0; k < width; ++k) mean_of_four(out + 3 * k, upper + 6 * k, lower + 6 * k);
}

namespace {

// The MCU at full size into rows of its own, then halved into the band: the half-size form of
// every case without one of its own. The rows start cleared, as the band's rows do: where a scan
// names a component twice, the converter fills less than the MCU, and what the stack held before
// must not reach the frame.
template <jpeg::RowsConverter CONVERT, Halve HALVE>
void convert_halving(int16_t x) {
    constexpr int LARGEST = 8 * 4;  // pixels each way of an MCU of 4 x 4 blocks
    uint8_t full[LARGEST][3 * LARGEST];
    uint8_t* rows[LARGEST];
    const int32_t height = 8 * state.max_v_samp, width = 8 * state.max_h_samp;
    for (int r = 0; r < LARGEST; ++r) rows[r] = full[r];
    for (int32_t r = 0; r < height; ++r) std::memset(full[r], 0, 3 * width);
    CONVERT(rows, 0);
    const int32_t column = 3 * (x / 2);
    for (int32_t r = 0; r < height; r += 2) HALVE(state.band_rows[r / 2] + column, rows[r], rows[r + 1], width / 2);
}

template <jpeg::SimdForm F>
HalfConverters half_converters_of() {
    constexpr Halve halve = HALVE<F>;
    constexpr HalfConverters halving = {convert_halving<jpeg::FIXED_CONVERTERS<F>.h1v1, halve>,
                                        convert_halving<jpeg::FIXED_CONVERTERS<F>.h2v1, halve>,
                                        convert_halving<jpeg::FIXED_CONVERTERS<F>.h2v2, halve>,
                                        convert_halving<jpeg::convert_mcu_general_into, halve>,
                                        convert_halving<GREY_DIRECT<F>, halve>};
#if defined(MIRUPIX_AVX2_FORMS)
    if constexpr (F == jpeg::SimdForm::avx2)
        return {avx2::convert_mcu_half_h1v1, avx2::convert_mcu_half_h2v1, avx2::convert_mcu_half_h2v2,
                halving.general, avx2::convert_mcu_half_grey};
#endif
    return halving;
}

}  // namespace

HalfConverters half_converters(jpeg::SimdForm form) {
    return jpeg::with_simd_form(form, []<jpeg::SimdForm F>() { return half_converters_of<F>(); });
}

}  // namespace output
