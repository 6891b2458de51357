// One MCU of a Huffman-coded sequential scan into coef_blocks, in three depths: every block
// reconstructed, only the first component reconstructed, or only the DC terms kept.
#pragma once

#include <array>
#include <cstdint>

#include "jpeg/simd_form.h"

namespace jpeg {

// EXTEND_THRESHOLD[s] = 2^(s-1); EXTEND_OFFSET[s] = 1 - 2^s (0 for categories 0 and 16).
inline constexpr std::array<uint16_t, 17> EXTEND_THRESHOLD = [] {
    std::array<uint16_t, 17> threshold{};
    for (int s = 1; s <= 16; ++s) threshold[s] = static_cast<uint16_t>(1u << (s - 1));
    return threshold;
}();
inline constexpr std::array<int16_t, 17> EXTEND_OFFSET = [] {
    std::array<int16_t, 17> offset{};
    for (int s = 1; s <= 15; ++s) offset[s] = static_cast<int16_t>(1 - (1 << s));
    return offset;
}();

// The s-bit value v stands for itself when its top bit is 1, for v - 2^s + 1 when it is 0.
// Written without a branch: which of the two it is cannot be foretold.
constexpr int16_t extend(uint16_t v, int16_t s) {
    const int32_t below = (static_cast<int32_t>(v) - EXTEND_THRESHOLD[s]) >> 31;  // -1 when v < 2^(s-1)
    return static_cast<int16_t>(v + (below & EXTEND_OFFSET[s]));
}

// An MCU's samples from coef_blocks into the band, at image column X.
using McuConverter = void (*)(int16_t X);
using McuRun = int32_t (*)(int32_t X, int32_t past, int32_t width, McuConverter convert);

// The MCU decoders of one form of the inverse DCT, which they all take (jpeg/simd_form.h).
struct McuDecoders {
    // Every block of every scan component: dequantised, then samples (x16, no level shift).
    void (*full)();
    // Scan component 0 as full does; the codes of the others are read and dropped.
    void (*luma)();
    // full for three components whose first is 2x1 (h2v1) or 2x2 (h2v2) and the others 1x1.
    void (*h2v1)();
    void (*h2v2)();
    // The MCUs at image columns X, X + width, ... before `past` (at least one), each read as
    // full, h2v1 or h2v2 reads it and then handed to `convert`: one bit stream reads them all.
    // The column after the last MCU read is returned.
    McuRun full_run;
    McuRun h2v1_run;
    McuRun h2v2_run;
    // As full_run and a run of luma would, for a scan of three components that are all 1x1, and
    // as full_run for a scan of one: two MCUs at a time as long as the row has a further MCU (a
    // pair may end past `past`), the first's blocks into coef_blocks[c][0][0], the second's into
    // coef_blocks[c][1][0] (which such a scan leaves unused), their inverse DCTs taken two at a
    // time across both; each MCU converted from block column 0.
    McuRun pair_run;
    McuRun luma_pair_run;
    McuRun grey_pair_run;
};
McuDecoders mcu_decoders(SimdForm form);

// The layouts of a three-component scan that have routines of their own: luminance 1x1, 2x1 or
// 2x2 with both chroma components 1x1; any other is `other`.
enum class ThreeComponentLayout { h1v1, h2v1, h2v2, other };
ThreeComponentLayout three_component_layout();

// Entry 0 of every block: the block's mean sample. AC codes read and dropped; no inverse DCT.
void decode_mcu_dc();
// The codes of `count` MCUs read and the DC predictors kept up, nothing stored: MCUs whose
// pixels the output mode never shows, so that the next MCUs are read from the right bits and
// predictions. One bit stream reads them all.
void skip_mcus(int32_t count);

}  // namespace jpeg
