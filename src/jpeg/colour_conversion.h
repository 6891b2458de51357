// One MCU of a three-component image from coef_blocks into the band's RGB rows: chroma brought
// to luminance resolution by repetition, then the JFIF YCbCr to RGB conversion in fixed point.
// Slot 0 is taken as Y, slot 1 as Cb, slot 2 as Cr.
#pragma once

#include <algorithm>
#include <cstdint>

#include "services/decoder_state.h"
#include "jpeg/fixed_point.h"
#include "jpeg/simd_form.h"

namespace jpeg {

// The JFIF coefficients times 16384, rounded.
constexpr int16_t CR_TO_R = 22970;  // 1.402
constexpr int16_t CB_TO_G = 5638;   // 0.34414
constexpr int16_t CR_TO_G = 11700;  // 0.71414
constexpr int16_t CB_TO_B = 29032;  // 1.772

// A sum in the x4 scale to a byte: negative gives 0, 256 or more after the shift gives 255.
// Shifted first, so that both comparisons become conditional moves: the sign of a sum cannot
// be foretold.
constexpr uint8_t clamp_x4(int16_t sum) {
    return static_cast<uint8_t>(std::clamp(sum >> 2, 0, 255));
}

// One pixel from Y, Cb, Cr in the x16 scale without level shift: red, green, blue at out.
inline void store_rgb_pixel(uint8_t* out, int16_t y, int16_t cb, int16_t cr) {
    // The level shift of 128 in the x16 scale, then to the x4 scale with half a unit for rounding.
    const int16_t y4 = wrap16(mul_high(16384, wrap16(y + 2048)) + 2);
    out[0] = clamp_x4(wrap16(y4 + mul_high(CR_TO_R, cr)));
    out[1] = clamp_x4(wrap16(y4 - mul_high(CB_TO_G, cb) - mul_high(CR_TO_G, cr)));
    out[2] = clamp_x4(wrap16(y4 + mul_high(CB_TO_B, cb)));
}

// Where an MCU's pixel row r starts: 3 x X bytes into rows[r].
inline uint8_t* pixel_at(uint8_t* const* rows, int row, int16_t x) { return rows[row] + 3 * static_cast<int32_t>(x); }

// MCU row r into rows[r] from byte 3 x X on: the converters of the scan routines, the block
// writers and the half-size converters each give their own rows.
using RowsConverter = void (*)(uint8_t* const* rows, int16_t x);

// The general converter, for any factors: into the band's rows, and into rows of the caller's.
void convert_mcu_general(int16_t x);
void convert_mcu_general_into(uint8_t* const* rows, int16_t x);

// The fixed converters (luminance 1x1, 2x1, 2x2; chroma 1x1) give exactly the bytes of
// convert_mcu_general for their factors, in every form: pixel by pixel (scalar), eight at a
// time (SSE2), 32 at a time (AVX2).
struct FixedConverters {
    RowsConverter h1v1, h2v1, h2v2;
};
namespace scalar {
void convert_mcu_h1v1(uint8_t* const* rows, int16_t x);
void convert_mcu_h2v1(uint8_t* const* rows, int16_t x);
void convert_mcu_h2v2(uint8_t* const* rows, int16_t x);
}  // namespace scalar
namespace sse2 {
void convert_mcu_h1v1(uint8_t* const* rows, int16_t x);
void convert_mcu_h2v1(uint8_t* const* rows, int16_t x);
void convert_mcu_h2v2(uint8_t* const* rows, int16_t x);
}  // namespace sse2
namespace avx2 {
void convert_mcu_h1v1(uint8_t* const* rows, int16_t x);
void convert_mcu_h2v1(uint8_t* const* rows, int16_t x);
void convert_mcu_h2v2(uint8_t* const* rows, int16_t x);
}  // namespace avx2

template <SimdForm F>
inline constexpr FixedConverters FIXED_CONVERTERS = {scalar::convert_mcu_h1v1, scalar::convert_mcu_h2v1,
                                                     scalar::convert_mcu_h2v2};
#if defined(MIRUPIX_SSE2_FORMS)
template <>
inline constexpr FixedConverters FIXED_CONVERTERS<SimdForm::sse2> = {sse2::convert_mcu_h1v1, sse2::convert_mcu_h2v1,
                                                                     sse2::convert_mcu_h2v2};
#endif
#if defined(MIRUPIX_AVX2_FORMS)
template <>
inline constexpr FixedConverters FIXED_CONVERTERS<SimdForm::avx2> = {avx2::convert_mcu_h1v1, avx2::convert_mcu_h2v1,
                                                                     avx2::convert_mcu_h2v2};
#endif

// A converter into the band's rows, as the scan routines take it.
template <RowsConverter CONVERT>
void into_band(int16_t x) {
    CONVERT(state.band_rows, x);
}

}  // namespace jpeg
