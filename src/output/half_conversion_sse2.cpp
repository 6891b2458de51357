#include <emmintrin.h>

#include "jpeg/pixel_vectors.h"
#include "output/half_conversion.h"

namespace output::sse2 {
namespace {

using jpeg::sse2::store_twelve;

// Four output pixels from eight of each row: 16-bit sums of the two rows, each added to the one
// three lanes on (the same channel of the next pixel), and the sums of pixels 0, 2, 4 and 6
// gathered into twelve lanes in order.
inline void mean_of_four_x4(uint8_t* out, const uint8_t* upper, const uint8_t* lower) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i upper_low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper));
    const __m128i lower_low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower));
    const __m128i upper_high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper + 16));
    const __m128i lower_high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(lower + 16));
    // Byte sums 0-7, 8-15 and 16-23.
    const __m128i a = _mm_add_epi16(_mm_unpacklo_epi8(upper_low, zero), _mm_unpacklo_epi8(lower_low, zero));
    const __m128i b = _mm_add_epi16(_mm_unpackhi_epi8(upper_low, zero), _mm_unpackhi_epi8(lower_low, zero));
    const __m128i c = _mm_add_epi16(_mm_unpacklo_epi8(upper_high, zero), _mm_unpacklo_epi8(lower_high, zero));
    // Lane i: sum i + sum i + 3.
    const __m128i ta = _mm_add_epi16(a, _mm_or_si128(_mm_srli_si128(a, 6), _mm_slli_si128(b, 10)));
    const __m128i tb = _mm_add_epi16(b, _mm_or_si128(_mm_srli_si128(b, 6), _mm_slli_si128(c, 10)));
    const __m128i tc = _mm_add_epi16(c, _mm_srli_si128(c, 6));
    // Wanted: ta 0 1 2 6 7, tb 0 4 5 | tb 6, tc 2 3 4.
    const __m128i first = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(ta, _mm_setr_epi16(-1, -1, -1, 0, 0, 0, 0, 0)),
                     _mm_and_si128(_mm_srli_si128(ta, 6), _mm_setr_epi16(0, 0, 0, -1, -1, 0, 0, 0))),
        _mm_or_si128(_mm_and_si128(_mm_slli_si128(tb, 10), _mm_setr_epi16(0, 0, 0, 0, 0, -1, 0, 0)),
                     _mm_and_si128(_mm_slli_si128(tb, 4), _mm_setr_epi16(0, 0, 0, 0, 0, 0, -1, -1))));
    const __m128i second = _mm_or_si128(_mm_and_si128(_mm_srli_si128(tb, 12), _mm_setr_epi16(-1, 0, 0, 0, 0, 0, 0, 0)),
                                        _mm_and_si128(_mm_srli_si128(tc, 2), _mm_setr_epi16(0, -1, -1, -1, 0, 0, 0, 0)));
    const __m128i two = _mm_set1_epi16(2);
    const __m128i bytes = _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(first, two), 2),
                                           _mm_srli_epi16(_mm_add_epi16(second, two), 2));
    store_twelve(out, bytes);
}
}  // namespace

// In place as the scalar form is: each group of four pixels reads its sources before it stores.
void halve(uint8_t* out, const uint8_t* upper, const uint8_t* lower, int32_t width) {
    int32_t k = 0;
    for (; k + 4 <= width; k += 4) mean_of_four_x4(out + 3 * k, upper + 6 * k, lower + 6 * k);
    scalar::halve(out + 3 * k, upper + 6 * k, lower + 6 * k, width - k);
}

}  // namespace output::sse2
