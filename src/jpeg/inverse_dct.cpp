#include "jpeg/inverse_dct.h"

#include "jpeg/fixed_point.h"
#include "jpeg/zigzag.h"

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

}  // namespace

void idct_row(int16_t* row) { idct_pass<1>(row); }

void inverse_dct_block_portable(int16_t* block) {
    for (int r = 0; r < 8; ++r) idct_pass<1>(block + 8 * r);
    for (int c = 0; c < 8; ++c) idct_pass<8>(block + c);
}

namespace scalar {

void dequantise_inverse_dct(const int16_t* transposed, const int16_t* quantisers, int16_t* block) {
    for (int k = 0; k < 64; ++k) block[k] = wrap16(transposed[transposed_index(k)] * quantisers[transposed_index(k)]);
    inverse_dct_block_portable(block);
}

}  // namespace scalar
}  // namespace jpeg
