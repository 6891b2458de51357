// The 16-bit fixed-point 8x8 inverse DCT: eight row passes, then eight column passes, in place.
// Samples keep the x16 scale of the coefficients and carry no level shift.
#pragma once

#include <cstdint>

#include "jpeg/simd_form.h"

namespace jpeg {

// 32768 x cos(k x pi / 16), rounded.
constexpr int16_t IDCT_C1 = 32138;
constexpr int16_t IDCT_C2 = 30274;
constexpr int16_t IDCT_C3 = 27246;
constexpr int16_t IDCT_C4 = 23170;
constexpr int16_t IDCT_C5 = 18205;
constexpr int16_t IDCT_C6 = 12540;
constexpr int16_t IDCT_C7 = 6393;

// The samples of a block, 64 entries in natural order, from quantised coefficients and their
// quantisers, both in transposed order (entry 8 x column + row), as block decoding gathers them
// so that the vector forms start with their rows in lanes. Each product keeps its low 16 bits.
// Every form gives exactly the results of inverse_dct_block_portable on the dequantised block.
using BlockTransform = void (*)(const int16_t* transposed, const int16_t* quantisers, int16_t* block);
// Two blocks as one makes each.
using PairTransform = void (*)(const int16_t* transposed0, const int16_t* quantisers0, int16_t* block0,
                               const int16_t* transposed1, const int16_t* quantisers1, int16_t* block1);
struct InverseDct {
    BlockTransform one;
    PairTransform two;
};

// Scalar: one row or column after another. SSE2: eight rows or columns at a time. AVX2: two
// blocks at once, one in each 128-bit half (a single block takes the SSE2 form).
namespace scalar {
void dequantise_inverse_dct(const int16_t* transposed, const int16_t* quantisers, int16_t* block);
}
namespace sse2 {
void dequantise_inverse_dct(const int16_t* transposed, const int16_t* quantisers, int16_t* block);
}
namespace avx2 {
void dequantise_inverse_dct_pair(const int16_t* transposed0, const int16_t* quantisers0, int16_t* block0,
                                 const int16_t* transposed1, const int16_t* quantisers1, int16_t* block1);
}

// The pair of a form without one of its own: its single transform, twice.
template <BlockTransform ONE>
void transform_twice(const int16_t* transposed0, const int16_t* quantisers0, int16_t* block0,
                     const int16_t* transposed1, const int16_t* quantisers1, int16_t* block1) {
    ONE(transposed0, quantisers0, block0);
    ONE(transposed1, quantisers1, block1);
}

template <SimdForm F>
inline constexpr InverseDct INVERSE_DCT = {scalar::dequantise_inverse_dct, transform_twice<scalar::dequantise_inverse_dct>};
#if defined(MIRUPIX_SSE2_FORMS)
template <>
inline constexpr InverseDct INVERSE_DCT<SimdForm::sse2> = {sse2::dequantise_inverse_dct,
                                                           transform_twice<sse2::dequantise_inverse_dct>};
#endif
#if defined(MIRUPIX_AVX2_FORMS)
template <>
inline constexpr InverseDct INVERSE_DCT<SimdForm::avx2> = {sse2::dequantise_inverse_dct,
                                                           avx2::dequantise_inverse_dct_pair};
#endif

// One row or column after another, the passes below.
void inverse_dct_block_portable(int16_t* block);
// Eight consecutive values.
void idct_row(int16_t* row);

}  // namespace jpeg
