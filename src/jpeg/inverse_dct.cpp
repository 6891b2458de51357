#include "jpeg/inverse_dct.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "jpeg/fixed_point.h"

namespace jpeg {
namespace {

// One pass of the separable transform. Each constant is cos(k pi / 16) in units of 2^-15 and
// the product keeps its high half, so one pass carries the factor 1/2 (1/sqrt 2 for the DC
// term) of the one-dimensional JPEG transform and two passes make the 2-D transform. Every
// product is floored on its own; sums wrap modulo 2^16; no rounding term, no clamping.
template <int STRIDE>
inline void idct_pass(int16_t* x) {
    const int16_t x0 = x[0], x1 = x[STRIDE], x2 = x[2 * STRIDE], x3 = x[3 * STRIDE];
    const int16_t x4 = x[4 * STRIDE], x5 = x[5 * STRIDE], x6 = x[6 * STRIDE], x7 = x[7 * STRIDE];

    const int16_t a0 = wrap16(mul_high(IDCT_C4, x0) + mul_high(IDCT_C4, x4));
    const int16_t a1 = wrap16(mul_high(IDCT_C4, x0) - mul_high(IDCT_C4, x4));
    const int16_t t2 = wrap16(mul_high(IDCT_C6, x2) - mul_high(IDCT_C2, x6));
    const int16_t t3 = wrap16(mul_high(IDCT_C2, x2) + mul_high(IDCT_C6, x6));
    const int16_t e0 = wrap16(a0 + t3), e3 = wrap16(a0 - t3);
    const int16_t e1 = wrap16(a1 + t2), e2 = wrap16(a1 - t2);

    const int16_t o0 = wrap16(mul_high(IDCT_C1, x1) + mul_high(IDCT_C3, x3) + mul_high(IDCT_C5, x5) +
                              mul_high(IDCT_C7, x7));
    const int16_t o1 = wrap16(mul_high(IDCT_C3, x1) - mul_high(IDCT_C7, x3) - mul_high(IDCT_C1, x5) -
                              mul_high(IDCT_C5, x7));
    const int16_t o2 = wrap16(mul_high(IDCT_C5, x1) - mul_high(IDCT_C1, x3) + mul_high(IDCT_C7, x5) +
                              mul_high(IDCT_C3, x7));
    const int16_t o3 = wrap16(mul_high(IDCT_C7, x1) - mul_high(IDCT_C5, x3) + mul_high(IDCT_C3, x5) -
                              mul_high(IDCT_C1, x7));

    x[0] = wrap16(e0 + o0);
    x[7 * STRIDE] = wrap16(e0 - o0);
    x[STRIDE] = wrap16(e1 + o1);
    x[6 * STRIDE] = wrap16(e1 - o1);
    x[2 * STRIDE] = wrap16(e2 + o2);
    x[5 * STRIDE] = wrap16(e2 - o2);
    x[3 * STRIDE] = wrap16(e3 + o3);
    x[4 * STRIDE] = wrap16(e3 - o3);
}

#if defined(__SSE2__)

// The same pass over eight vectors at once, one value of eight rows or columns per lane:
// pmulhw is the floored high half of each product and paddw/psubw wrap in 16 bits, so every
// lane computes exactly what idct_pass computes.
inline void idct_pass_x8(__m128i x[8]) {
    auto m = [](int16_t c, __m128i v) { return _mm_mulhi_epi16(_mm_set1_epi16(c), v); };
    const __m128i c4x0 = m(IDCT_C4, x[0]), c4x4 = m(IDCT_C4, x[4]);
    const __m128i a0 = _mm_add_epi16(c4x0, c4x4), a1 = _mm_sub_epi16(c4x0, c4x4);
    const __m128i t2 = _mm_sub_epi16(m(IDCT_C6, x[2]), m(IDCT_C2, x[6]));
    const __m128i t3 = _mm_add_epi16(m(IDCT_C2, x[2]), m(IDCT_C6, x[6]));
    const __m128i e0 = _mm_add_epi16(a0, t3), e3 = _mm_sub_epi16(a0, t3);
    const __m128i e1 = _mm_add_epi16(a1, t2), e2 = _mm_sub_epi16(a1, t2);

    const __m128i o0 = _mm_add_epi16(_mm_add_epi16(m(IDCT_C1, x[1]), m(IDCT_C3, x[3])),
                                     _mm_add_epi16(m(IDCT_C5, x[5]), m(IDCT_C7, x[7])));
    const __m128i o1 = _mm_sub_epi16(_mm_sub_epi16(m(IDCT_C3, x[1]), m(IDCT_C7, x[3])),
                                     _mm_add_epi16(m(IDCT_C1, x[5]), m(IDCT_C5, x[7])));
    const __m128i o2 = _mm_add_epi16(_mm_sub_epi16(m(IDCT_C5, x[1]), m(IDCT_C1, x[3])),
                                     _mm_add_epi16(m(IDCT_C7, x[5]), m(IDCT_C3, x[7])));
    const __m128i o3 = _mm_add_epi16(_mm_sub_epi16(m(IDCT_C7, x[1]), m(IDCT_C5, x[3])),
                                     _mm_sub_epi16(m(IDCT_C3, x[5]), m(IDCT_C1, x[7])));

    x[0] = _mm_add_epi16(e0, o0);
    x[7] = _mm_sub_epi16(e0, o0);
    x[1] = _mm_add_epi16(e1, o1);
    x[6] = _mm_sub_epi16(e1, o1);
    x[2] = _mm_add_epi16(e2, o2);
    x[5] = _mm_sub_epi16(e2, o2);
    x[3] = _mm_add_epi16(e3, o3);
    x[4] = _mm_sub_epi16(e3, o3);
}

inline void transpose_8x8(__m128i r[8]) {
    const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpackhi_epi16(r[0], r[1]);
    const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]), a3 = _mm_unpackhi_epi16(r[2], r[3]);
    const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]), a5 = _mm_unpackhi_epi16(r[4], r[5]);
    const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]), a7 = _mm_unpackhi_epi16(r[6], r[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
    r[0] = _mm_unpacklo_epi64(b0, b4);
    r[1] = _mm_unpackhi_epi64(b0, b4);
    r[2] = _mm_unpacklo_epi64(b1, b5);
    r[3] = _mm_unpackhi_epi64(b1, b5);
    r[4] = _mm_unpacklo_epi64(b2, b6);
    r[5] = _mm_unpackhi_epi64(b2, b6);
    r[6] = _mm_unpacklo_epi64(b3, b7);
    r[7] = _mm_unpackhi_epi64(b3, b7);
}

#endif

}  // namespace

void idct_row(int16_t* row) { idct_pass<1>(row); }

void idct_column(int16_t* column) { idct_pass<8>(column); }

void inverse_dct_block_portable(int16_t* block) {
    for (int r = 0; r < 8; ++r) idct_pass<1>(block + 8 * r);
    for (int c = 0; c < 8; ++c) idct_pass<8>(block + c);
}

#if defined(__SSE2__)
namespace {

inline void load_rows(const int16_t* from, __m128i v[8]) {
    for (int r = 0; r < 8; ++r) v[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 8 * r));
}

// From the rows in lanes: the row passes, the columns back in lanes, the column passes.
inline void transform_transposed(__m128i v[8], int16_t* block) {
    idct_pass_x8(v);
    transpose_8x8(v);
    idct_pass_x8(v);
    for (int r = 0; r < 8; ++r) _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 8 * r), v[r]);
}

}  // namespace

void inverse_dct_block(int16_t* block) {
    __m128i v[8];
    load_rows(block, v);
    transpose_8x8(v);
    transform_transposed(v, block);
}

void dequantise_inverse_dct(const int16_t* transposed, const int16_t* quantisers, int16_t* block) {
    __m128i v[8], q[8];
    load_rows(transposed, v);
    load_rows(quantisers, q);
    for (int r = 0; r < 8; ++r) v[r] = _mm_mullo_epi16(v[r], q[r]);
    transform_transposed(v, block);
}
#else
void inverse_dct_block(int16_t* block) { inverse_dct_block_portable(block); }

void dequantise_inverse_dct(const int16_t* transposed, const int16_t* quantisers, int16_t* block) {
    for (int k = 0; k < 64; ++k) {
        const int t = 8 * (k % 8) + k / 8;
        block[k] = wrap16(transposed[t] * quantisers[t]);
    }
    inverse_dct_block_portable(block);
}
#endif

}  // namespace jpeg
