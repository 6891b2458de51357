// One finished picture line into the board's frame, which is a vertical ring of frame_height
// lines: the line it overwrites goes to the EMS line store first, and once the picture passes
// the screen's last line the origin follows, so the newest line stays at the bottom.
#pragma once

#include <cstdint>

namespace output {

// line: picture line counted from the top of the file's picture. Counted in 32 bits: the images
// of a multi-image file may add up to more lines than 16 bits hold, and the line still lands
// in the frame ring.
void put_frame_line(int32_t line, const uint8_t* pixels, int16_t width);

// The line at which the current image starts. The field is 16 bits; it is read as unsigned, so
// a file's images are placed right up to 65,535 lines and wrap round the ring beyond.
int32_t image_top_line();

// Rows of the band starting at image row y that lie inside the image: all but in the last band.
int32_t rows_in_band(int16_t y);

}  // namespace output
