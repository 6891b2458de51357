// The per-file display set-up: picture size in the output mode, frame size, the EMS decision,
// the board's initialisation (once per run), frame configuration, clearing and the horizontal
// offset into the picture. The band writers and the Viewer work from the geometry it leaves.
#pragma once

#include <cstdint>

namespace board {

void setup_display();

// The board is initialised again at the next set-up (a new run).
void reset_display_setup();

// The size of the picture as the output mode draws it, before it is limited to the frame.
struct PictureSize {
    int32_t width;
    int32_t lines;
    int16_t scale;  // reduction in 1/128 of the fit modes; 0 otherwise
};
// May turn a fit mode into mode 0 when the picture needs no reduction.
PictureSize picture_size(int16_t& output_mode, int16_t image_width, int16_t image_height);

struct FrameSize {
    int16_t width;
    int16_t lines;
};
FrameSize choose_frame_size(int32_t picture_width, int16_t max_frame_width);

// The first picture column shown at frame column 0, kept inside the picture.
int16_t settle_screen_offset(int16_t requested, int32_t picture_width, int16_t frame_width, int16_t mcu_width,
                             bool block_mode);

}  // namespace board
