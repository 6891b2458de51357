// The frame header (SOF0 or SOF1) and everything after it up to and including the scan.
#pragma once

#include <cstdint>

namespace jpeg {

// Called right after the marker code; extended is true for SOF1.
void parse_frame_header(bool extended);

// Whether an image of this many lines, placed at image_top, keeps every picture line number
// within 1 to 32767 lines: the frame header and DNL both hold image_height to it.
bool fits_below_image_top(int32_t lines);

// Index into components of the first of the frame's components with this id, or -1.
int16_t find_component(int16_t id);

}  // namespace jpeg
