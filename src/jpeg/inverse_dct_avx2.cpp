#include <immintrin.h>

#include "jpeg/idct_vector_passes.h"
#include "jpeg/inverse_dct.h"

namespace jpeg::avx2 {
namespace {

struct Avx2 {
    using Vector = __m256i;
    static Vector load_aligned(const int16_t* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }
    static Vector mul_high(Vector a, Vector b) { return _mm256_mulhi_epi16(a, b); }
    static Vector mul_low(Vector a, Vector b) { return _mm256_mullo_epi16(a, b); }
    static Vector add(Vector a, Vector b) { return _mm256_add_epi16(a, b); }
    static Vector sub(Vector a, Vector b) { return _mm256_sub_epi16(a, b); }
    static Vector unpack_low16(Vector a, Vector b) { return _mm256_unpacklo_epi16(a, b); }
    static Vector unpack_high16(Vector a, Vector b) { return _mm256_unpackhi_epi16(a, b); }
    static Vector unpack_low32(Vector a, Vector b) { return _mm256_unpacklo_epi32(a, b); }
    static Vector unpack_high32(Vector a, Vector b) { return _mm256_unpackhi_epi32(a, b); }
    static Vector unpack_low64(Vector a, Vector b) { return _mm256_unpacklo_epi64(a, b); }
    static Vector unpack_high64(Vector a, Vector b) { return _mm256_unpackhi_epi64(a, b); }
};

// Row r of the first block in the low half, of the second in the high half.
void load_rows(const int16_t* low, const int16_t* high, __m256i v[8]) {
    for (int r = 0; r < 8; ++r)
        v[r] = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(high + 8 * r),
                                   reinterpret_cast<const __m128i*>(low + 8 * r));
}

}  // namespace

void dequantise_inverse_dct_pair(const int16_t* transposed0, const int16_t* quantisers0, int16_t* block0,
                                 const int16_t* transposed1, const int16_t* quantisers1, int16_t* block1) {
    __m256i v[8], q[8];
    load_rows(transposed0, transposed1, v);
    load_rows(quantisers0, quantisers1, q);
    idct_vector_dequantise<Avx2>(v, q);
    idct_vector_transform<Avx2>(v);
    for (int r = 0; r < 8; ++r)
        _mm256_storeu2_m128i(reinterpret_cast<__m128i*>(block1 + 8 * r), reinterpret_cast<__m128i*>(block0 + 8 * r), v[r]);
}

}  // namespace jpeg::avx2
