// A picture drawn on the simulated board the way the band writers leave it: the board started
// with a frame of the chosen size, picture line L in frame line L modulo the frame height, each
// frame line saved into the EMS line store just before it is overwritten, and the origin at the
// bottom of the picture. The program's statics must be fresh and its machine current.
#pragma once

#include <cstdint>
#include <vector>

namespace test_support {

// init_board and the frame configuration of the display set-up.
void start_board(int16_t frame_width, int16_t frame_height);

// A pixel of picture line `line`, column x, component c; lines a frame height apart differ.
uint8_t picture_byte(int32_t line, int32_t x, int c);
std::vector<uint8_t> picture_line(int32_t line, int16_t width);

// Lines 0 to height - 1 of `width` pixels, with display_width, display_height and the frame
// fields of jpeg::state as they stand.
void draw_picture(int16_t width, int16_t height);

// Frame line y (whole pixels of `width`) as it stands in the board's memory.
std::vector<uint8_t> frame_line(int16_t y, int16_t width);

// The 640 x 400 screen the monitor shows.
std::vector<uint8_t> screen();

}  // namespace test_support
