// The converters' arithmetic on 256-bit lanes, for the AVX2 forms' units: the
// steps of pixel_vectors.h sixteen samples at a time, and the bytes of 32 pixels interleaved
// and stored together. A 256-bit register is two 128-bit lanes that the byte shuffles and the
// packs keep apart, so each lane carries its own sixteen pixels: one picture row of sixteen, or
// two rows of eight.
#pragma once

#include <immintrin.h>

#include <array>
#include <cstdint>

#include "jpeg/colour_conversion.h"
#include "services/decoder_state.h"

namespace jpeg::avx2 {

inline __m256i load_samples16(const int16_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
// Eight samples into both lanes.
inline __m256i load_samples8_twice(const int16_t* p) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

struct ChromaTerms {
    __m256i red, green, blue;
};

inline ChromaTerms chroma_terms(__m256i cb, __m256i cr) {
    return {_mm256_mulhi_epi16(_mm256_set1_epi16(CR_TO_R), cr),
            _mm256_add_epi16(_mm256_mulhi_epi16(_mm256_set1_epi16(CB_TO_G), cb),
                             _mm256_mulhi_epi16(_mm256_set1_epi16(CR_TO_G), cr)),
            _mm256_mulhi_epi16(_mm256_set1_epi16(CB_TO_B), cb)};
}

// Samples 0-3 (or 4-7) of each lane taken twice.
inline ChromaTerms left_half_doubled(const ChromaTerms& t) {
    return {_mm256_unpacklo_epi16(t.red, t.red), _mm256_unpacklo_epi16(t.green, t.green),
            _mm256_unpacklo_epi16(t.blue, t.blue)};
}
inline ChromaTerms right_half_doubled(const ChromaTerms& t) {
    return {_mm256_unpackhi_epi16(t.red, t.red), _mm256_unpackhi_epi16(t.green, t.green),
            _mm256_unpackhi_epi16(t.blue, t.blue)};
}

// The channel bytes of 32 pixels: each lane has its eight pixels of a, then its eight of b.
struct PixelBytes {
    __m256i red, green, blue;
};

inline __m256i y4_of(__m256i y) {
    return _mm256_add_epi16(_mm256_srai_epi16(_mm256_add_epi16(y, _mm256_set1_epi16(2048)), 2), _mm256_set1_epi16(2));
}
inline __m256i channel_bytes(__m256i sum_a, __m256i sum_b) {
    return _mm256_packus_epi16(_mm256_srai_epi16(sum_a, 2), _mm256_srai_epi16(sum_b, 2));
}

inline PixelBytes rgb_bytes(__m256i ya, const ChromaTerms& ta, __m256i yb, const ChromaTerms& tb) {
    const __m256i a = y4_of(ya), b = y4_of(yb);
    return {channel_bytes(_mm256_add_epi16(a, ta.red), _mm256_add_epi16(b, tb.red)),
            channel_bytes(_mm256_sub_epi16(a, ta.green), _mm256_sub_epi16(b, tb.green)),
            channel_bytes(_mm256_add_epi16(a, ta.blue), _mm256_add_epi16(b, tb.blue))};
}

// The pixels of an MCU whose chroma is 1x1, from its blocks (luminance block columns luma0 and
// luma1, upper block then lower; chroma blocks cb and cr), 32 at a time.
// 1x1: rows r to r + 3 of eight pixels, lane 0 rows r and r + 2, lane 1 rows r + 1 and r + 3.
inline PixelBytes rgb_bytes_h1v1(const int16_t* luma, const int16_t* cb, const int16_t* cr, int r) {
    const int a = 8 * r, b = 8 * r + 16;
    return rgb_bytes(load_samples16(luma + a), chroma_terms(load_samples16(cb + a), load_samples16(cr + a)),
                     load_samples16(luma + b), chroma_terms(load_samples16(cb + b), load_samples16(cr + b)));
}
// 2x1: rows r (lane 0) and r + 1 (lane 1) of sixteen pixels, each chroma sample taken twice across.
inline PixelBytes rgb_bytes_h2v1(const Block* luma0, const Block* luma1, const int16_t* cb,
                                              const int16_t* cr, int r) {
    const ChromaTerms chroma = chroma_terms(load_samples16(cb + 8 * r), load_samples16(cr + 8 * r));
    return rgb_bytes(load_samples16(luma0[0] + 8 * r), left_half_doubled(chroma), load_samples16(luma1[0] + 8 * r),
                     right_half_doubled(chroma));
}
// 2x2: rows 2s (lane 0) and 2s + 1 (lane 1) of sixteen pixels, both from chroma row s.
inline PixelBytes rgb_bytes_h2v2(const Block* luma0, const Block* luma1, const int16_t* cb,
                                              const int16_t* cr, int s) {
    const int r = 2 * s;
    const ChromaTerms chroma = chroma_terms(load_samples8_twice(cb + 8 * s), load_samples8_twice(cr + 8 * s));
    return rgb_bytes(load_samples16(luma0[r / 8] + 8 * (r % 8)), left_half_doubled(chroma),
                     load_samples16(luma1[r / 8] + 8 * (r % 8)), right_half_doubled(chroma));
}

// grey_level of sixteen samples in 16-bit lanes.
inline __m256i grey_words(__m256i y) {
    const __m256i w = _mm256_add_epi16(y, _mm256_set1_epi16(8));
    const __m256i toward_zero = _mm256_and_si256(_mm256_srai_epi16(w, 15), _mm256_set1_epi16(15));
    return _mm256_add_epi16(_mm256_srai_epi16(_mm256_add_epi16(w, toward_zero), 4), _mm256_set1_epi16(128));
}

// Byte i of interleaved output k (of three, 48 bytes) is channel (16k + i) % 3 of pixel (16k + i) / 3:
// the shuffle index of that pixel in the channel's mask, none (bit 7) in the others'. Mask 3
// takes the pixel's byte for every channel, for grey.
using ShuffleMasks = std::array<std::array<std::array<int8_t, 32>, 3>, 4>;  // [channel][output][byte]
constexpr ShuffleMasks interleave_masks() {
    ShuffleMasks m{};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 32; ++i) {
                const int n = 16 * k + i % 16;
                m[c][k][i] = static_cast<int8_t>(c == 3 || n % 3 == c ? n / 3 : -128);
            }
    return m;
}
inline constexpr ShuffleMasks INTERLEAVE = interleave_masks();
constexpr int GREY = 3;

inline __m256i mask(int c, int k) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(INTERLEAVE[c][k].data()));
}

// 48 bytes of one lane: pixels 0-7 at first, pixels 8-15 at second (first + 24 for one row).
inline void store_lane(uint8_t* first, uint8_t* second, __m128i o0, __m128i o1, __m128i o2) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(first), o0);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(first + 16), o1);
    _mm_storeh_pd(reinterpret_cast<double*>(second), _mm_castsi128_pd(o1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(second + 8), o2);
}

inline void store_lanes(uint8_t* const (&out)[4], __m256i o0, __m256i o1, __m256i o2) {
    store_lane(out[0], out[1], _mm256_castsi256_si128(o0), _mm256_castsi256_si128(o1), _mm256_castsi256_si128(o2));
    store_lane(out[2], out[3], _mm256_extracti128_si256(o0, 1), _mm256_extracti128_si256(o1, 1),
               _mm256_extracti128_si256(o2, 1));
}

inline __m256i interleaved(const PixelBytes& p, int k) {
    return _mm256_or_si256(
        _mm256_or_si256(_mm256_shuffle_epi8(p.red, mask(0, k)), _mm256_shuffle_epi8(p.green, mask(1, k))),
        _mm256_shuffle_epi8(p.blue, mask(2, k)));
}

// The 32 pixels as red, green, blue bytes: lane 0 to out[0] and out[1], lane 1 to out[2] and
// out[3], eight pixels at each.
inline void store_rgb_pixels32(uint8_t* const (&out)[4], const PixelBytes& p) {
    store_lanes(out, interleaved(p, 0), interleaved(p, 1), interleaved(p, 2));
}

// The same for grey bytes, each stored three times.
inline void store_grey_pixels32(uint8_t* const (&out)[4], __m256i grey) {
    store_lanes(out, _mm256_shuffle_epi8(grey, mask(GREY, 0)), _mm256_shuffle_epi8(grey, mask(GREY, 1)),
                _mm256_shuffle_epi8(grey, mask(GREY, 2)));
}

}  // namespace jpeg::avx2
