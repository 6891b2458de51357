// The inverse DCT's passes on vectors of 16-bit lanes, written once for any width: `Ops` gives
// the vector type and its lane operations (SSE2: one block, eight lanes; AVX2: two blocks, one
// in each 128-bit half, whose unpacks stay within their half). pmulhw is the floored high half
// of each product and paddw/psubw wrap in 16 bits, so every lane computes exactly what the
// portable pass computes. Each translation unit instantiates it with its own operations.
#pragma once

#include <cstdint>

#include "jpeg/inverse_dct.h"

namespace jpeg {

// IDCT_C1 to IDCT_C7 (entries 1 to 7) in sixteen lanes each, as wide as the widest vector.
struct alignas(32) IdctConstantLanes {
    int16_t lanes[8][16];
};
inline constexpr IdctConstantLanes IDCT_CONSTANT_LANES = [] {
    const int16_t constants[8] = {0, IDCT_C1, IDCT_C2, IDCT_C3, IDCT_C4, IDCT_C5, IDCT_C6, IDCT_C7};
    IdctConstantLanes t{};
    for (int k = 0; k < 8; ++k)
        for (int16_t& lane : t.lanes[k]) lane = constants[k];
    return t;
}();

template <class Ops>
inline void idct_vector_pass(typename Ops::Vector x[8]) {
    using V = typename Ops::Vector;
    // M(IDCT_Ck, v) in every lane, the constant read from memory by the multiplication itself.
    // A pass keeps all sixteen vector registers busy with its values; held in registers too,
    // the seven constants would push values out to the stack and back (about thirty spills
    // and reloads for a pair of blocks). The empty asm hides where the pointer came from, so
    // that the compiler cannot keep a loaded constant for a later use and reads it afresh.
    auto m = [](int k, V v) {
        const int16_t* lanes = IDCT_CONSTANT_LANES.lanes[k];
        asm("" : "+r"(lanes));
        return Ops::mul_high(Ops::load_aligned(lanes), v);
    };
    auto add = [](V a, V b) { return Ops::add(a, b); };
    auto sub = [](V a, V b) { return Ops::sub(a, b); };
    const V c4x0 = m(4, x[0]), c4x4 = m(4, x[4]);
    const V a0 = add(c4x0, c4x4), a1 = sub(c4x0, c4x4);
    const V t2 = sub(m(6, x[2]), m(2, x[6]));
    const V t3 = add(m(2, x[2]), m(6, x[6]));
    const V e0 = add(a0, t3), e3 = sub(a0, t3);
    const V e1 = add(a1, t2), e2 = sub(a1, t2);

    const V o0 = add(add(m(1, x[1]), m(3, x[3])), add(m(5, x[5]), m(7, x[7])));
    const V o1 = sub(sub(m(3, x[1]), m(7, x[3])), add(m(1, x[5]), m(5, x[7])));
    const V o2 = add(sub(m(5, x[1]), m(1, x[3])), add(m(7, x[5]), m(3, x[7])));
    const V o3 = add(sub(m(7, x[1]), m(5, x[3])), sub(m(3, x[5]), m(1, x[7])));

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
