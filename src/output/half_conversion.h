// Half size: each MCU into the band at half its size, as the rounded means of its 2 x 2
// pixels. MCU rows r and r + 1 give band row r / 2, and the MCU's left edge X half column X / 2;
// write_band_half sends the rows as they are.
#pragma once

#include <cstdint>

#include "jpeg/simd_form.h"

namespace output {

// The half-size means of a row pair: output pixel k at out from source pixels 2k and 2k + 1 of
// upper and lower; out may be upper itself. Pixel by pixel, four (SSE2) or eight (AVX2) at a time.
using Halve = void (*)(uint8_t* out, const uint8_t* upper, const uint8_t* lower, int32_t width);
namespace scalar {
void halve(uint8_t* out, const uint8_t* upper, const uint8_t* lower, int32_t width);
}
namespace sse2 {
void halve(uint8_t* out, const uint8_t* upper, const uint8_t* lower, int32_t width);
}
namespace avx2 {
void halve(uint8_t* out, const uint8_t* upper, const uint8_t* lower, int32_t width);
}

template <jpeg::SimdForm F>
inline constexpr Halve HALVE = scalar::halve;
#if defined(MIRUPIX_SSE2_FORMS)
template <>
inline constexpr Halve HALVE<jpeg::SimdForm::sse2> = sse2::halve;
#endif
#if defined(MIRUPIX_AVX2_FORMS)
template <>
inline constexpr Halve HALVE<jpeg::SimdForm::avx2> = avx2::halve;
#endif

// The converter of each sampling case (jpeg/colour_conversion.h) and of a greyscale image's
// luminance (GREY_DIRECT), at half size, in one form: the form's full-size converter into rows
// of its own, then its halving; the AVX2 form's fixed cases take the means before any pixel is
// stored.
struct HalfConverters {
    void (*h1v1)(int16_t x);
    void (*h2v1)(int16_t x);
    void (*h2v2)(int16_t x);
    void (*general)(int16_t x);
    void (*grey)(int16_t x);
};
HalfConverters half_converters(jpeg::SimdForm form);

namespace avx2 {
void convert_mcu_half_h1v1(int16_t x);
void convert_mcu_half_h2v1(int16_t x);
void convert_mcu_half_h2v2(int16_t x);
void convert_mcu_half_grey(int16_t x);
}  // namespace avx2

}  // namespace output
