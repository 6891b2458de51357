#include <immintrin.h>

#include <array>

#include "services/decoder_state.h"
#include "jpeg/pixel_vectors.h"
#include "jpeg/pixel_vectors_avx2.h"
#include "output/half_conversion.h"

namespace output::avx2 {
namespace {

using jpeg::state;
using jpeg::sse2::store_twelve;

// Source pixels 2k and 2k + 1 of each lane's pair, from the twelve bytes at its start, as
// [r r g g b b] twice: the pair sums of each channel are then adjacent bytes.
inline __m256i channel_pair_sums(const uint8_t* lane0, const uint8_t* lane1) {
    const __m256i pairs = _mm256_setr_epi8(0, 3, 1, 4, 2, 5, 6, 9, 7, 10, 8, 11, -1, -1, -1, -1,  //
                                           0, 3, 1, 4, 2, 5, 6, 9, 7, 10, 8, 11, -1, -1, -1, -1);
    const __m256i bytes =
        _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(lane1), reinterpret_cast<const __m128i*>(lane0));
    return _mm256_maddubs_epi16(_mm256_shuffle_epi8(bytes, pairs), _mm256_set1_epi8(1));
}

// Eight output pixels from sixteen of each row. The loads take sixteen bytes at source pixels
// 0, 4 (first) and 2, 6 (second), four beyond the group at pixel 6: the caller leaves at least
// one more output pixel, two source pixels, after the group.
inline void mean_of_four_x8(uint8_t* out, const uint8_t* upper, const uint8_t* lower) {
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

void halve(uint8_t* out, const uint8_t* upper, const uint8_t* lower, int32_t width) {
    int32_t k = 0;
    for (; k + 9 <= width; k += 8) mean_of_four_x8(out + 3 * k, upper + 6 * k, lower + 6 * k);
    sse2::halve(out + 3 * k, upper + 6 * k, lower + 6 * k, width - k);
}

namespace {

inline __m256i pair_sums(__m256i bytes) { return _mm256_maddubs_epi16(bytes, _mm256_set1_epi8(1)); }

// The rounded means from the pair sums of two rows in each argument, a row in lane 0 and the
// row below in lane 1: a's means in lane 0, b's in lane 1.
inline __m256i means_of_four(__m256i a, __m256i b) {
    const __m256i sums =
        _mm256_add_epi16(_mm256_permute2x128_si256(a, b, 0x20), _mm256_permute2x128_si256(a, b, 0x31));
    return _mm256_srli_epi16(_mm256_add_epi16(sums, _mm256_set1_epi16(2)), 2);
}

using Mask = std::array<int8_t, 32>;

// Interleaved bytes `first` to first + count - 1 (count up to 16) of eight pixels, in each lane,
// from red and green bytes [r0-r7 g0-g7] (channel 0 for both) or blue bytes [b0-b7 b0-b7]
// (channel 2); none (bit 7) for the bytes of the other channels and past count.
constexpr Mask interleave_mask(int channel, int first, int count) {
    Mask m{};
    for (int i = 0; i < 32; ++i) {
        const int n = first + i % 16;
        const int c = n % 3;
        const bool taken = i % 16 < count && (channel == 2 ? c == 2 : c != 2);
        m[i] = static_cast<int8_t>(taken ? n / 3 + (c == 1 ? 8 : 0) : -128);
    }
    return m;
}
struct Masks {
    Mask red_green, blue;
};
constexpr Masks interleave_masks(int first, int count) {
    return {interleave_mask(0, first, count), interleave_mask(2, first, count)};
}
constexpr Masks BYTES_0_TO_15 = interleave_masks(0, 16), BYTES_16_TO_23 = interleave_masks(16, 8);
constexpr Masks BYTES_0_TO_11 = interleave_masks(0, 12), BYTES_12_TO_23 = interleave_masks(12, 12);

// The twelve bytes of four grey pixels, each byte taken three times, from sixteen grey bytes
// (four rows of four pixels): lane 0 those of row `row`, lane 1 those of row + 1.
constexpr Mask four_grey_pixels_mask(int row) {
    Mask m{};
    for (int i = 0; i < 32; ++i) m[i] = static_cast<int8_t>(i % 16 < 12 ? 4 * (row + i / 16) + i % 16 / 3 : -128);
    return m;
}
constexpr std::array<Mask, 2> FOUR_GREY_PIXELS = {four_grey_pixels_mask(0), four_grey_pixels_mask(2)};

inline __m256i shuffled(__m256i bytes, const Mask& mask) {
    return _mm256_shuffle_epi8(bytes, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask.data())));
}

// The means of four rows of a block from `samples` on, as words: those of rows 0 and 1, then of
// rows 2 and 3, four each.
inline __m128i grey_means(const int16_t* samples) {
    using jpeg::avx2::grey_words;
    using jpeg::avx2::load_samples16;
    // Lane 0: rows 0 and 2; lane 1: rows 1 and 3.
    const __m256i sums = pair_sums(
        _mm256_packus_epi16(grey_words(load_samples16(samples)), grey_words(load_samples16(samples + 16))));
    const __m128i vertical = _mm_add_epi16(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    return _mm_srli_epi16(_mm_add_epi16(vertical, _mm_set1_epi16(2)), 2);
}

// The means of the pixels of four rows, two in each of upper's lanes and two in each of
// lower's, as eight pixels of red and green bytes and of blue bytes (as the masks take them):
// lane 0 those of upper's rows, lane 1 those of lower's.
struct HalfPixels {
    __m256i red_green, blue_twice;
};
inline HalfPixels half_pixels(const jpeg::avx2::PixelBytes& upper, const jpeg::avx2::PixelBytes& lower) {
    const __m256i blue = means_of_four(pair_sums(upper.blue), pair_sums(lower.blue));
    return {_mm256_packus_epi16(means_of_four(pair_sums(upper.red), pair_sums(lower.red)),
                                means_of_four(pair_sums(upper.green), pair_sums(lower.green))),
            _mm256_packus_epi16(blue, blue)};
}

inline __m256i interleaved(const HalfPixels& p, const Masks& masks) {
    return _mm256_or_si256(shuffled(p.red_green, masks.red_green), shuffled(p.blue_twice, masks.blue));
}

// Lanes 0 and 1 as band rows of eight pixels.
inline void store_eight_pixel_rows(uint8_t* lane0_out, uint8_t* lane1_out, const HalfPixels& p) {
    const __m256i first = interleaved(p, BYTES_0_TO_15);
    const __m256i second = interleaved(p, BYTES_16_TO_23);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lane0_out), _mm256_castsi256_si128(first));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(lane0_out + 16), _mm256_castsi256_si128(second));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lane1_out), _mm256_extracti128_si256(first, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(lane1_out + 16), _mm256_extracti128_si256(second, 1));
}

}  // namespace

// MCU rows 0 to 3 (upper) and 4 to 7 (lower) give band rows 0 and 1 (lane 0) and 2 and 3 (lane
// 1) of four pixels.
void convert_mcu_half_h1v1(int16_t x) {
    using jpeg::avx2::rgb_bytes_h1v1;
    const auto& blocks = state.coef_blocks;
    const HalfPixels p = half_pixels(rgb_bytes_h1v1(blocks[0][0][0], blocks[1][0][0], blocks[2][0][0], 0),
                                     rgb_bytes_h1v1(blocks[0][0][0], blocks[1][0][0], blocks[2][0][0], 4));
    const __m256i first = interleaved(p, BYTES_0_TO_11);
    const __m256i second = interleaved(p, BYTES_12_TO_23);
    const int32_t column = 3 * (x / 2);
    store_twelve(state.band_rows[0] + column, _mm256_castsi256_si128(first));
    store_twelve(state.band_rows[1] + column, _mm256_castsi256_si128(second));
    store_twelve(state.band_rows[2] + column, _mm256_extracti128_si256(first, 1));
    store_twelve(state.band_rows[3] + column, _mm256_extracti128_si256(second, 1));
}

namespace {

// Rows r and r + 1 of an MCU of two luminance blocks across and v down, chroma 1x1.
inline jpeg::avx2::PixelBytes rgb_bytes_h2(int v, int r) {
    const auto& blocks = state.coef_blocks;
    return v == 2 ? jpeg::avx2::rgb_bytes_h2v2(blocks[0][0], blocks[0][1], blocks[1][0][0], blocks[2][0][0], r / 2)
                  : jpeg::avx2::rgb_bytes_h2v1(blocks[0][0], blocks[0][1], blocks[1][0][0], blocks[2][0][0], r);
}

// MCU rows 2b to 2b + 3 at a time give band rows b and b + 1.
inline void convert_half_h2(int16_t x, int v) {
    const int32_t column = 3 * (x / 2);
    for (int b = 0; b < 4 * v; b += 2)
        store_eight_pixel_rows(state.band_rows[b] + column, state.band_rows[b + 1] + column,
                               half_pixels(rgb_bytes_h2(v, 2 * b), rgb_bytes_h2(v, 2 * b + 2)));
}

}  // namespace

void convert_mcu_half_h2v1(int16_t x) { convert_half_h2(x, 1); }
void convert_mcu_half_h2v2(int16_t x) { convert_half_h2(x, 2); }

// Block by block: its 8 x 8 samples give band rows 4b to 4b + 3 of four pixels.
void convert_mcu_half_grey(int16_t x) {
    for (int b = 0; b < state.max_v_samp; ++b)
        for (int j = 0; j < state.max_h_samp; ++j) {
            const int16_t* samples = state.coef_blocks[0][j][b];
            const __m256i bytes = _mm256_broadcastsi128_si256(
                _mm_packus_epi16(grey_means(samples), grey_means(samples + 32)));
            const int32_t column = 3 * (x / 2) + 12 * j;
            for (int pair = 0; pair < 2; ++pair) {
                const __m256i rows = shuffled(bytes, FOUR_GREY_PIXELS[pair]);
                store_twelve(state.band_rows[4 * b + 2 * pair] + column, _mm256_castsi256_si128(rows));
                store_twelve(state.band_rows[4 * b + 2 * pair + 1] + column, _mm256_extracti128_si256(rows, 1));
            }
        }
}

}  // namespace output::avx2
