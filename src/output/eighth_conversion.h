// The one-eighth quick view: entry 0 of every block (its mean sample, left by decode_mcu_dc)
// becomes one pixel; one MCU gives hmax x vmax pixels at column X / 8 of band rows 0..vmax-1.
#pragma once

#include <cstdint>

#include "jpeg/simd_form.h"

namespace output {

// The usual layouts, luminance at the frame's largest factors 1x1, 2x1 or 2x2 and both chroma
// components 1 x 1, and all others. Looked at for every MCU: a few loads and compares, which
// the branch predictor settles for the whole scan.
enum class EighthLayout : uint8_t { h1v1, h2v1, h2v2, other };
EighthLayout eighth_layout();

// A three-component MCU in one form: the usual layouts pixel by pixel (scalar) or all the
// MCU's pixels at once (SSE2; for four pixels AVX2 has nothing to add), the others pixel by
// pixel in every form (convert_mcu_eighth_general).
using EighthConverter = void (*)(int16_t x);
namespace scalar {
void convert_mcu_eighth(int16_t x);
}
namespace sse2 {
void convert_mcu_eighth(int16_t x);
}
template <jpeg::SimdForm F>
inline constexpr EighthConverter EIGHTH_CONVERTER = scalar::convert_mcu_eighth;
#if defined(MIRUPIX_SSE2_FORMS)
template <>
inline constexpr EighthConverter EIGHTH_CONVERTER<jpeg::SimdForm::sse2> = sse2::convert_mcu_eighth;
#endif
#if defined(MIRUPIX_AVX2_FORMS)
template <>
inline constexpr EighthConverter EIGHTH_CONVERTER<jpeg::SimdForm::avx2> = sse2::convert_mcu_eighth;
#endif

void convert_mcu_eighth_general(int16_t x);
void convert_mcu_eighth_grey(int16_t x);

}  // namespace output
