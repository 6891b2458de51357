// The inverse DCT's passes on vectors of 16-bit lanes, written once for any width: `Ops` gives
// the vector type and its lane operations (SSE2: one block, eight lanes; AVX2: two blocks, one
// in each 128-bit half, whose unpacks stay within their half). pmulhw is the floored high half
// of each product and paddw/psubw wrap in 16 bits, so every lane computes exactly what the
// portable pass computes. Each translation unit instantiates it with its own operations.
#pragma once

#include <cstdint>

#include "jpeg/inverse_dct.h"

namespace jpeg {

template <class Ops>
inline void idct_vector_pass(typename Ops::Vector x[8]) {
    using V = typename Ops::Vector;
    auto m = [](int16_t c, V v) { return Ops::mul_high(Ops::broadcast(c), v); };
    auto add = [](V a, V b) { return Ops::add(a, b); };
    auto sub = [](V a, V b) { return Ops::sub(a, b); };
    const V c4x0 = m(IDCT_C4, x[0]), c4x4 = m(IDCT_C4, x[4]);
    const V a0 = add(c4x0, c4x4), a1 = sub(c4x0, c4x4);
    const V t2 = sub(m(IDCT_C6, x[2]), m(IDCT_C2, x[6]));
    const V t3 = add(m(IDCT_C2, x[2]), m(IDCT_C6, x[6]));
    const V e0 = add(a0, t3), e3 = sub(a0, t3);
    const V e1 = add(a1, t2), e2 = sub(a1, t2);

    const V o0 = add(add(m(IDCT_C1, x[1]), m(IDCT_C3, x[3])), add(m(IDCT_C5, x[5]), m(IDCT_C7, x[7])));
    const V o1 = sub(sub(m(IDCT_C3, x[1]), m(IDCT_C7, x[3])), add(m(IDCT_C1, x[5]), m(IDCT_C5, x[7])));
    const V o2 = add(sub(m(IDCT_C5, x[1]), m(IDCT_C1, x[3])), add(m(IDCT_C7, x[5]), m(IDCT_C3, x[7])));
    const V o3 = add(sub(m(IDCT_C7, x[1]), m(IDCT_C5, x[3])), sub(m(IDCT_C3, x[5]), m(IDCT_C1, x[7])));

    x[0] = add(e0, o0);
    x[7] = sub(e0, o0);
    x[1] = add(e1, o1);
    x[6] = sub(e1, o1);
    x[2] = add(e2, o2);
    x[5] = sub(e2, o2);
    x[3] = add(e3, o3);
    x[4] = sub(e3, o3);
}

// Eight rows of eight lanes become eight columns (in each 128-bit half on its own).
template <class Ops>
inline void idct_vector_transpose(typename Ops::Vector r[8]) {
    using V = typename Ops::Vector;
    const V a0 = Ops::unpack_low16(r[0], r[1]), a1 = Ops::unpack_high16(r[0], r[1]);
    const V a2 = Ops::unpack_low16(r[2], r[3]), a3 = Ops::unpack_high16(r[2], r[3]);
    const V a4 = Ops::unpack_low16(r[4], r[5]), a5 = Ops::unpack_high16(r[4], r[5]);
    const V a6 = Ops::unpack_low16(r[6], r[7]), a7 = Ops::unpack_high16(r[6], r[7]);
    const V b0 = Ops::unpack_low32(a0, a2), b1 = Ops::unpack_high32(a0, a2);
    const V b2 = Ops::unpack_low32(a1, a3), b3 = Ops::unpack_high32(a1, a3);
    const V b4 = Ops::unpack_low32(a4, a6), b5 = Ops::unpack_high32(a4, a6);
    const V b6 = Ops::unpack_low32(a5, a7), b7 = Ops::unpack_high32(a5, a7);
    r[0] = Ops::unpack_low64(b0, b4);
    r[1] = Ops::unpack_high64(b0, b4);
    r[2] = Ops::unpack_low64(b1, b5);
    r[3] = Ops::unpack_high64(b1, b5);
    r[4] = Ops::unpack_low64(b2, b6);
    r[5] = Ops::unpack_high64(b2, b6);
    r[6] = Ops::unpack_low64(b3, b7);
    r[7] = Ops::unpack_high64(b3, b7);
}

// Quantised coefficients times their quantisers, each product's low 16 bits.
template <class Ops>
inline void idct_vector_dequantise(typename Ops::Vector v[8], const typename Ops::Vector q[8]) {
    for (int r = 0; r < 8; ++r) v[r] = Ops::mul_low(v[r], q[r]);
}

// From coefficients in rows of lanes: the row passes, the columns back in lanes, the column
// passes.
template <class Ops>
inline void idct_vector_transform(typename Ops::Vector v[8]) {
    idct_vector_pass<Ops>(v);
    idct_vector_transpose<Ops>(v);
    idct_vector_pass<Ops>(v);
}

}  // namespace jpeg
