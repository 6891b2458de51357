// The 16-bit fixed-point 8x8 inverse DCT: eight row passes, then eight column passes, in place.
// Samples keep the x16 scale of the coefficients and carry no level shift.
#pragma once

#include <cstdint>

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
// so that the vector path starts with its rows in lanes. Each product keeps its low 16 bits.
// Eight rows or columns at a time where the machine has 16-bit vector arithmetic, with exactly
// the results of inverse_dct_block_portable on the dequantised block.
void dequantise_inverse_dct(const int16_t* transposed, const int16_t* quantisers, int16_t* block);
// Two blocks as dequantise_inverse_dct makes each: at once where the processor has AVX2.
void dequantise_inverse_dct_pair(const int16_t* transposed0, const int16_t* quantisers0, int16_t* block0,
                                 const int16_t* transposed1, const int16_t* quantisers1, int16_t* block1);
// The AVX2 form, one block in each 128-bit half; only where has_avx2() (jpeg/vector_support.h).
void dequantise_inverse_dct_pair_avx2(const int16_t* transposed0, const int16_t* quantisers0, int16_t* block0,
                                      const int16_t* transposed1, const int16_t* quantisers1, int16_t* block1);
// One row or column after another, the passes below.
void inverse_dct_block_portable(int16_t* block);
// Eight consecutive values.
void idct_row(int16_t* row);

}  // namespace jpeg
