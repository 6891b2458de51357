#include <emmintrin.h>

#include <cstring>

#include "services/decoder_state.h"
#include "jpeg/pixel_vectors.h"
#include "output/eighth_conversion.h"

namespace output::sse2 {
namespace {

using jpeg::state;

// Luminance at the frame's largest factors and both chroma components 1 x 1: the H x V
// luminance means in lanes 0 to H x V - 1, row by row, converted with the one chroma block's
// terms at once. The lanes are filled from the blocks directly, not through memory, where
// narrow stores and a wide load would wait for each other.
template <int H, int V>
void convert_chroma_1x1(int16_t x) {
    auto luma = [](int k) -> int16_t { return k < H * V ? state.coef_blocks[0][k % H][k / H][0] : 0; };
    const __m128i y = _mm_setr_epi16(luma(0), luma(1), luma(2), luma(3), 0, 0, 0, 0);
    const jpeg::sse2::ChromaTerms chroma = jpeg::sse2::chroma_terms(_mm_set1_epi16(state.coef_blocks[1][0][0][0]),
                                                                    _mm_set1_epi16(state.coef_blocks[2][0][0][0]));
    const jpeg::sse2::ChannelBytes bytes = jpeg::sse2::rgb_channel_bytes(y, chroma);
    // Two pixels of three bytes in each 64-bit lane: row i of two pixels is lane i.
    const __m128i pixels =
        jpeg::sse2::pixels_of_three_bytes(jpeg::sse2::four_byte_pixels_low(bytes.red, bytes.green, bytes.blue));
    const uint64_t lanes[2] = {static_cast<uint64_t>(_mm_cvtsi128_si64(pixels)),
                               static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(pixels, pixels)))};
    uint8_t* rows[V];
    for (int i = 0; i < V; ++i) rows[i] = state.band_rows[i] + 3 * (x / 8);
    for (int i = 0; i < V; ++i) std::memcpy(rows[i], &lanes[i], 3 * H);
}

}  // namespace

void convert_mcu_eighth(int16_t x) {
    switch (eighth_layout()) {
    case EighthLayout::h2v2: return convert_chroma_1x1<2, 2>(x);
    case EighthLayout::h2v1: return convert_chroma_1x1<2, 1>(x);
    case EighthLayout::h1v1: return convert_chroma_1x1<1, 1>(x);
    case EighthLayout::other: return convert_mcu_eighth_general(x);
    }
}

}  // namespace output::sse2
