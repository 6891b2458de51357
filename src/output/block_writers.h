// Block mode: each decoded MCU is converted and put straight into the frame with direct pixel
// writes, while the image is decoded; no band buffer, no band writer.
#pragma once

#include <cstdint>

#include "jpeg/simd_form.h"

namespace output {

// X: the MCU's first image column; y: the band's first image row. Only MCUs that lie wholly
// inside the frame's width (from screen_offset) are handed in.
void draw_mcu_general(int16_t X, int16_t y);
// The three common cases (luminance 1x1, 2x1, 2x2; chroma 1x1) with one form's converters.
struct BlockDrawers {
    void (*h1v1)(int16_t X, int16_t y);
    void (*h2v1)(int16_t X, int16_t y);
    void (*h2v2)(int16_t X, int16_t y);
};
BlockDrawers block_drawers(jpeg::SimdForm form);

// Before a band whose end passes line 400: the frame lines it will overwrite go to the EMS
// line store, and the origin moves so that the band's last row is on the last screen line.
void scroll_block_band(int16_t y);

}  // namespace output
