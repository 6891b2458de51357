// One MCU's luminance from coef_blocks slot 0 into the band as grey pixels (three equal bytes).
#pragma once

#include <algorithm>
#include <cstdint>

#include "jpeg/colour_conversion.h"
#include "jpeg/fixed_point.h"
#include "jpeg/simd_form.h"

namespace output {

// The grey byte of a sample in the x16 scale: (Y + 8) / 16 + 128, the division truncating
// toward zero, clamped to 0..255.
constexpr uint8_t grey_level(int16_t y) {
    return static_cast<uint8_t>(std::clamp(jpeg::wrap16(y + 8) / 16 + 128, 0, 255));
}

// Component 0 with factors below the frame's largest: its samples repeated by the stepper.
void convert_mcu_grey_general(int16_t x);
// Component 0 with the frame's largest factors: eight samples per step (SSE2: eight at once,
// AVX2: 32), no stepping, the bytes of convert_mcu_grey_general.
namespace scalar {
void convert_mcu_grey_direct(uint8_t* const* rows, int16_t x);
}
namespace sse2 {
void convert_mcu_grey_direct(uint8_t* const* rows, int16_t x);
}
namespace avx2 {
void convert_mcu_grey_direct(uint8_t* const* rows, int16_t x);
}

template <jpeg::SimdForm F>
inline constexpr jpeg::RowsConverter GREY_DIRECT = scalar::convert_mcu_grey_direct;
#if defined(MIRUPIX_SSE2_FORMS)
template <>
inline constexpr jpeg::RowsConverter GREY_DIRECT<jpeg::SimdForm::sse2> = sse2::convert_mcu_grey_direct;
#endif
#if defined(MIRUPIX_AVX2_FORMS)
template <>
inline constexpr jpeg::RowsConverter GREY_DIRECT<jpeg::SimdForm::avx2> = avx2::convert_mcu_grey_direct;
#endif

}  // namespace output
