#include "output/band_writers.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "jpeg/decoder_state.h"
#include "jpeg/pixel_vectors_avx2.h"
#include "output/frame_line.h"

namespace output {
namespace {

using jpeg::state;

// The first column to send of a row of picture_width pixels when width of them are sent. The
// set-up keeps screen_offset there for the file's first image; a later image of a multi-image
// file may be narrower, and the line must still come from inside its row.
int32_t first_column(int32_t picture_width, int32_t width) {
    return std::clamp<int32_t>(state.screen_offset, 0, picture_width - width);
}

// One output pixel: the mean of two pixels of each row, rounded to nearest, halves upwards.
inline void mean_of_four(uint8_t* out, const uint8_t* upper, const uint8_t* lower) {
    for (int c = 0; c < 3; ++c)
        out[c] = static_cast<uint8_t>((upper[c] + upper[c + 3] + lower[c] + lower[c + 3] + 2) >> 2);
}

#if defined(__SSE2__)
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
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
    const auto last = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 8)));
    std::memcpy(out + 8, &last, 4);
}
#else
inline void mean_of_four_x4(uint8_t* out, const uint8_t* upper, const uint8_t* lower) {
    for (int k = 0; k < 4; ++k) mean_of_four(out + 3 * k, upper + 6 * k, lower + 6 * k);
}
#endif

}  // namespace

// Done in place (out = upper), output pixel k overwrites bytes 3k to 3k + 2 of the upper row,
// which no later pixel reads (they lie at or before source pixel 2k); each group of pixels
// reads its sources before it stores.
namespace base {

void halve(uint8_t* out, const uint8_t* upper, const uint8_t* lower, int32_t width) {
    int32_t k = 0;
    for (; k + 4 <= width; k += 4) mean_of_four_x4(out + 3 * k, upper + 6 * k, lower + 6 * k);
    for (; k < width; ++k) mean_of_four(out + 3 * k, upper + 6 * k, lower + 6 * k);
}

}  // namespace base

#if defined(MIRUPIX_AVX2)
namespace avx2 {
namespace {

// Source pixels 2k and 2k + 1 of each lane's pair, from the twelve bytes at its start, as
// [r r g g b b] twice: the pair sums of each channel are then adjacent bytes.
MIRUPIX_AVX2 inline __m256i channel_pair_sums(const uint8_t* lane0, const uint8_t* lane1) {
    const __m256i pairs = _mm256_setr_epi8(0, 3, 1, 4, 2, 5, 6, 9, 7, 10, 8, 11, -1, -1, -1, -1,  //
                                           0, 3, 1, 4, 2, 5, 6, 9, 7, 10, 8, 11, -1, -1, -1, -1);
    const __m256i bytes =
        _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(lane1), reinterpret_cast<const __m128i*>(lane0));
    return _mm256_maddubs_epi16(_mm256_shuffle_epi8(bytes, pairs), _mm256_set1_epi8(1));
}

MIRUPIX_AVX2 inline void store_twelve(uint8_t* out, __m128i bytes) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
    const auto last = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 8)));
    std::memcpy(out + 8, &last, 4);
}

// Eight output pixels from sixteen of each row. The loads take sixteen bytes at source pixels
// 0, 4 (first) and 2, 6 (second), four beyond the group at pixel 6: the caller leaves at least
// one more output pixel, two source pixels, after the group.
MIRUPIX_AVX2 inline void mean_of_four_x8(uint8_t* out, const uint8_t* upper, const uint8_t* lower) {
    const __m256i two = _mm256_set1_epi16(2);
    const __m256i first = _mm256_add_epi16(channel_pair_sums(upper, upper + 24), channel_pair_sums(lower, lower + 24));
    const __m256i second =
        _mm256_add_epi16(channel_pair_sums(upper + 12, upper + 36), channel_pair_sums(lower + 12, lower + 36));
    const __m256i bytes = _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(first, two), 2),
                                              _mm256_srli_epi16(_mm256_add_epi16(second, two), 2));
    // Each lane: six bytes of one pair, two spare, six of the next, two spare.
    const __m256i packed =
        _mm256_shuffle_epi8(bytes, _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1,  //
                                                    0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1));
    store_twelve(out, _mm256_castsi256_si128(packed));
    store_twelve(out + 12, _mm256_extracti128_si256(packed, 1));
}

}  // namespace

MIRUPIX_AVX2 void halve(uint8_t* out, const uint8_t* upper, const uint8_t* lower, int32_t width) {
    int32_t k = 0;
    for (; k + 9 <= width; k += 8) mean_of_four_x8(out + 3 * k, upper + 6 * k, lower + 6 * k);
    base::halve(out + 3 * k, upper + 6 * k, lower + 6 * k, width - k);
}

}  // namespace avx2
#endif

void write_band_full(int16_t y) {
    const int16_t width = std::min(state.image_width, state.frame_width);
    const int32_t column = first_column(state.image_width, width);
    const int32_t top = image_top_line() + y;
    const int32_t rows = rows_in_band(y);
    for (int32_t i = 0; i < rows; ++i) put_frame_line(top + i, state.band_rows[i] + 3 * column, width);
}

// A half-size picture wider than the frame is entered at half-size column screen_offset (image
// column 2 x screen_offset): the offset counts columns of the picture as drawn, as in every mode.
void write_band_half(int16_t y) {
    const int32_t half_width = state.image_width / 2;
    const auto width = static_cast<int16_t>(std::min<int32_t>(half_width, state.frame_width));
    const int32_t column = 2 * first_column(half_width, width);
    const int32_t top = image_top_line() + y;
    const int32_t rows = rows_in_band(y);
    // An odd last band pairs its last row with the padding row below the image, which the
    // decoder has filled from the last MCU row.
    for (int32_t i = 0; i < rows; i += 2) {
        uint8_t* line = state.band_rows[i] + 3 * column;
        MIRUPIX_WIDEST(halve)(line, line, state.band_rows[i + 1] + 3 * column, width);
        put_frame_line((top + i) / 2, line, width);
    }
}

// A one-eighth picture wider than the frame is entered at one-eighth column screen_offset, the
// column of the picture as drawn, as in half size.
void write_band_eighth(int16_t y) {
    const int32_t eighth_width = (state.image_width + 7) / 8;
    const auto width = static_cast<int16_t>(std::min<int32_t>(eighth_width, 640));
    const int32_t column = first_column(eighth_width, width);
    int32_t rows = state.max_v_samp;
    if ((state.image_height + 7) / 8 < y / 8 + rows) rows = (state.image_height - y + 7) / 8;
    const int32_t top = (image_top_line() + y) / 8;
    for (int32_t i = 0; i < rows; ++i) put_frame_line(top + i, state.band_rows[i] + 3 * column, width);
}

}  // namespace output
