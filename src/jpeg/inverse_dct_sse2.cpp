#include <emmintrin.h>

#include "jpeg/idct_vector_passes.h"
#include "jpeg/inverse_dct.h"

namespace jpeg::sse2 {
namespace {

struct Sse2 {
    using Vector = __m128i;
    static Vector load_aligned(const int16_t* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); }
    static Vector mul_high(Vector a, Vector b) { return _mm_mulhi_epi16(a, b); }
    static Vector mul_low(Vector a, Vector b) { return _mm_mullo_epi16(a, b); }
    static Vector add(Vector a, Vector b) { return _mm_add_epi16(a, b); }
    static Vector sub(Vector a, Vector b) { return _mm_sub_epi16(a, b); }
    static Vector unpack_low16(Vector a, Vector b) { return _mm_unpacklo_epi16(a, b); }
    static Vector unpack_high16(Vector a, Vector b) { return _mm_unpackhi_epi16(a, b); }
    static Vector unpack_low32(Vector a, Vector b) { return _mm_unpacklo_epi32(a, b); }
    static Vector unpack_high32(Vector a, Vector b) { return _mm_unpackhi_epi32(a, b); }
    static Vector unpack_low64(Vector a, Vector b) { return _mm_unpacklo_epi64(a, b); }
    static Vector unpack_high64(Vector a, Vector b) { return _mm_unpackhi_epi64(a, b); }
};

void load_rows(const int16_t* from, __m128i v[8]) {
    for (int r = 0; r < 8; ++r) v[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 8 * r));
}

void store_rows(const __m128i v[8], int16_t* to) {
    for (int r = 0; r < 8; ++r) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8 * r), v[r]);
}

}  // namespace

void dequantise_inverse_dct(const int16_t* transposed, const int16_t* quantisers, int16_t* block) {
    __m128i v[8], q[8];
    load_rows(transposed, v);
    load_rows(quantisers, q);
    idct_vector_dequantise<Sse2>(v, q);
    idct_vector_transform<Sse2>(v);
    store_rows(v, block);
}

}  // namespace jpeg::sse2
