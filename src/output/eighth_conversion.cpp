#include "output/eighth_conversion.h"

#include <array>
#include <cstring>

#include "jpeg/colour_conversion.h"
#include "services/decoder_state.h"
#include "output/grey_conversion.h"

namespace output {
namespace {

using jpeg::state;

// j x factor / largest factor, for factors 1 to 4 and j below the largest: the block of a
// component that covers block j of the MCU, looked up rather than divided for every pixel.
using CoveringBlocks = std::array<std::array<std::array<uint8_t, 4>, 5>, 5>;  // [largest][factor][j]
constexpr CoveringBlocks COVERING = [] {
    CoveringBlocks t{};
    for (int largest = 1; largest <= 4; ++largest)
        for (int factor = 1; factor <= largest; ++factor)
            for (int j = 0; j < largest; ++j) t[largest][factor][j] = static_cast<uint8_t>(j * factor / largest);
    return t;
}();

// Entry 0 of the blocks of component n that cover each one-eighth pixel (j, i) of the MCU,
// [i][j]. Every value is read before any pixel is stored: a store into the band may alias the
// DecoderState as far as the compiler knows, and would make it read the fields again.
using MeanSamples = std::array<std::array<int16_t, 4>, 4>;
inline MeanSamples mean_samples(int n, int hmax, int vmax) {
    const jpeg::ComponentInfo& component = state.components[n];
    const auto& columns = COVERING[hmax][component.h_samp];
    const auto& rows = COVERING[vmax][component.v_samp];
    MeanSamples means{};
    for (int i = 0; i < vmax; ++i)
        for (int j = 0; j < hmax; ++j) means[i][j] = state.coef_blocks[n][columns[j]][rows[i]][0];
    return means;
}

// The band rows of the MCU's one-eighth pixels, from column X / 8.
using EighthRows = std::array<uint8_t*, 4>;
inline EighthRows eighth_rows(int16_t x, int vmax) {
    EighthRows rows{};
    for (int i = 0; i < vmax; ++i) rows[i] = state.band_rows[i] + 3 * (x / 8);
    return rows;
}

// Luminance at the frame's largest factors and both chroma components 1 x 1, the usual
// layout: every luminance block gives a pixel, all with the one chroma block's terms. The
// channel sums of all the MCU's pixels are made first and then clamped in one run, which the
// compiler turns into vector operations.
template <int H, int V>
void convert_chroma_1x1(int16_t x) {
    using jpeg::mul_high;
    using jpeg::wrap16;
    const int16_t cb = state.coef_blocks[1][0][0][0];
    const int16_t cr = state.coef_blocks[2][0][0][0];
    const int16_t red = mul_high(jpeg::CR_TO_R, cr);
    const auto green = wrap16(mul_high(jpeg::CB_TO_G, cb) + mul_high(jpeg::CR_TO_G, cr));
    const int16_t blue = mul_high(jpeg::CB_TO_B, cb);
    int16_t sums[V * H * 3];
    for (int i = 0; i < V; ++i)
        for (int j = 0; j < H; ++j) {
            const int16_t y4 = wrap16(mul_high(16384, wrap16(state.coef_blocks[0][j][i][0] + 2048)) + 2);
            int16_t* pixel = sums + 3 * (H * i + j);
            pixel[0] = wrap16(y4 + red);
            pixel[1] = wrap16(y4 - green);
            pixel[2] = wrap16(y4 + blue);
        }
    uint8_t bytes[V * H * 3];
    for (int k = 0; k < V * H * 3; ++k) bytes[k] = jpeg::clamp_x4(sums[k]);
    const EighthRows rows = eighth_rows(x, V);
    for (int i = 0; i < V; ++i) std::memcpy(rows[i], bytes + 3 * H * i, 3 * H);
}

// Kept out of line, so that the one-block case of convert_mcu_eighth_grey needs no registers saved.
[[gnu::noinline]] void convert_grey_general(int16_t x) {
    const int hmax = state.max_h_samp, vmax = state.max_v_samp;
    const MeanSamples y = mean_samples(0, hmax, vmax);
    const EighthRows rows = eighth_rows(x, vmax);
    for (int i = 0; i < vmax; ++i)
        for (int j = 0; j < hmax; ++j) {
            uint8_t* out = rows[i] + 3 * j;
            out[0] = out[1] = out[2] = grey_level(y[i][j]);
        }
}

}  // namespace

EighthLayout eighth_layout() {
    const int hmax = state.max_h_samp, vmax = state.max_v_samp;
    const jpeg::ComponentInfo* c = state.components;
    const bool usual = c[0].h_samp == hmax && c[0].v_samp == vmax && c[1].h_samp == 1 && c[1].v_samp == 1 &&
                       c[2].h_samp == 1 && c[2].v_samp == 1;
    if (usual && hmax == 2 && vmax == 2) return EighthLayout::h2v2;
    if (usual && hmax == 2 && vmax == 1) return EighthLayout::h2v1;
    if (usual && hmax == 1 && vmax == 1) return EighthLayout::h1v1;
    return EighthLayout::other;
}

void scalar::convert_mcu_eighth(int16_t x) {
    switch (eighth_layout()) {
    case EighthLayout::h2v2: return convert_chroma_1x1<2, 2>(x);
    case EighthLayout::h2v1: return convert_chroma_1x1<2, 1>(x);
    case EighthLayout::h1v1: return convert_chroma_1x1<1, 1>(x);
    case EighthLayout::other: return convert_mcu_eighth_general(x);
    }
}

void convert_mcu_eighth_general(int16_t x) {
    const int hmax = state.max_h_samp, vmax = state.max_v_samp;
    const MeanSamples y = mean_samples(0, hmax, vmax), cb = mean_samples(1, hmax, vmax),
                      cr = mean_samples(2, hmax, vmax);
    const EighthRows rows = eighth_rows(x, vmax);
    for (int i = 0; i < vmax; ++i)
        for (int j = 0; j < hmax; ++j) jpeg::store_rgb_pixel(rows[i] + 3 * j, y[i][j], cb[i][j], cr[i][j]);
}

// A greyscale image's scan counts its component and the frame as 1 x 1 (file_decoding/scan_driver.cpp):
// one block, one pixel, taken on its own.
void convert_mcu_eighth_grey(int16_t x) {
    if (state.max_h_samp != 1 || state.max_v_samp != 1) return convert_grey_general(x);
    uint8_t* out = state.band_rows[0] + 3 * (x / 8);
    out[0] = out[1] = out[2] = grey_level(state.coef_blocks[0][0][0][0]);
}

}  // namespace output
