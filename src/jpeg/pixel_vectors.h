// Eight pixels at a time for the SSE2 converters, on 16-bit vector lanes. Every step is the per-pixel
// arithmetic of store_rgb_pixel and grey_level lane by lane: pmulhw is the floored high half,
// paddw/psubw wrap in 16 bits, and packuswb clamps a sum shifted right by 2 exactly as the two
// comparisons do (negative to 0, 256 or more to 255). Internal to each unit that includes them,
// so that an AVX2 unit's copies, built for AVX2, are never the ones another form calls.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "jpeg/colour_conversion.h"

namespace jpeg::sse2 {
namespace {

inline __m128i load_samples(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The chroma parts of the three sums, computed once for every chroma sample.
struct ChromaTerms {
    __m128i red;    // M(CR_TO_R, Cr)
    __m128i green;  // M(CB_TO_G, Cb) + M(CR_TO_G, Cr), taken from y4
    __m128i blue;   // M(CB_TO_B, Cb)
};

inline ChromaTerms chroma_terms(__m128i cb, __m128i cr) {
    return {_mm_mulhi_epi16(_mm_set1_epi16(CR_TO_R), cr),
            _mm_add_epi16(_mm_mulhi_epi16(_mm_set1_epi16(CB_TO_G), cb), _mm_mulhi_epi16(_mm_set1_epi16(CR_TO_G), cr)),
            _mm_mulhi_epi16(_mm_set1_epi16(CB_TO_B), cb)};
}

// Lanes 0-3 (or 4-7) each taken twice: the chroma of sixteen pixels from eight samples.
inline ChromaTerms left_half_doubled(const ChromaTerms& t) {
    return {_mm_unpacklo_epi16(t.red, t.red), _mm_unpacklo_epi16(t.green, t.green),
            _mm_unpacklo_epi16(t.blue, t.blue)};
}
inline ChromaTerms right_half_doubled(const ChromaTerms& t) {
    return {_mm_unpackhi_epi16(t.red, t.red), _mm_unpackhi_epi16(t.green, t.green),
            _mm_unpackhi_epi16(t.blue, t.blue)};
}

// Pixels of four bytes (red, green, blue, spare) as three: in each 64-bit lane, its two pixels
// in its low six bytes.
inline __m128i pixels_of_three_bytes(__m128i four_byte_pixels) {
    const __m128i low = _mm_set1_epi64x(0x0000000000FFFFFFll), high = _mm_set1_epi64x(0x0000FFFFFF000000ll);
    return _mm_or_si128(_mm_and_si128(four_byte_pixels, low), _mm_and_si128(_mm_srli_epi64(four_byte_pixels, 8), high));
}

// Pixels 0-3 (or 4-7) of the low eight bytes of each channel as pixels of four bytes.
inline __m128i four_byte_pixels_low(__m128i red, __m128i green, __m128i blue) {
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(red, green), _mm_unpacklo_epi8(blue, _mm_setzero_si128()));
}
inline __m128i four_byte_pixels_high(__m128i red, __m128i green, __m128i blue) {
    return _mm_unpackhi_epi16(_mm_unpacklo_epi8(red, green), _mm_unpacklo_epi8(blue, _mm_setzero_si128()));
}

// Eight pixels from the low eight bytes of each channel, 24 bytes at out and none beyond.
inline void store_pixel_bytes8(uint8_t* out, __m128i red, __m128i green, __m128i blue) {
    const __m128i first = pixels_of_three_bytes(four_byte_pixels_low(red, green, blue));
    const __m128i second = pixels_of_three_bytes(four_byte_pixels_high(red, green, blue));
    // Each store's two spare bytes are overwritten by the next; the last one writes six bytes.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), first);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 6), _mm_unpackhi_epi64(first, first));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 12), second);
    uint8_t last[8];
    _mm_storel_epi64(reinterpret_cast<__m128i*>(last), _mm_unpackhi_epi64(second, second));
    std::memcpy(out + 18, last, 6);
}

// The channel bytes of store_rgb_pixel for eight pixels, in the low eight bytes of each.
struct ChannelBytes {
    __m128i red, green, blue;
};
inline ChannelBytes rgb_channel_bytes(__m128i y, const ChromaTerms& t) {
    const __m128i y4 = _mm_add_epi16(_mm_srai_epi16(_mm_add_epi16(y, _mm_set1_epi16(2048)), 2), _mm_set1_epi16(2));
    const __m128i red = _mm_srai_epi16(_mm_add_epi16(y4, t.red), 2);
    const __m128i green = _mm_srai_epi16(_mm_sub_epi16(y4, t.green), 2);
    const __m128i blue = _mm_srai_epi16(_mm_add_epi16(y4, t.blue), 2);
    return {_mm_packus_epi16(red, red), _mm_packus_epi16(green, green), _mm_packus_epi16(blue, blue)};
}

// store_rgb_pixel for eight pixels.
inline void store_rgb_pixels8(uint8_t* out, __m128i y, const ChromaTerms& t) {
    const ChannelBytes bytes = rgb_channel_bytes(y, t);
    store_pixel_bytes8(out, bytes.red, bytes.green, bytes.blue);
}

// grey_level for eight samples, each stored as three equal bytes: the division by 16 truncates
// toward zero by adding 15 to negative values before the arithmetic shift.
inline void store_grey_pixels8(uint8_t* out, __m128i y) {
    const __m128i w = _mm_add_epi16(y, _mm_set1_epi16(8));
    const __m128i quotient = _mm_srai_epi16(_mm_add_epi16(w, _mm_and_si128(_mm_srai_epi16(w, 15), _mm_set1_epi16(15))), 4);
    const __m128i grey = _mm_packus_epi16(_mm_add_epi16(quotient, _mm_set1_epi16(128)), _mm_setzero_si128());
    store_pixel_bytes8(out, grey, grey, grey);
}

// The low twelve bytes of a vector.
inline void store_twelve(uint8_t* out, __m128i bytes) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
    const auto last = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 8)));
    std::memcpy(out + 8, &last, 4);
}

}  // namespace
}  // namespace jpeg::sse2
