// The frame header (SOF0 or SOF1) and everything after it up to and including the scan.
#pragma once

#include <cstdint>

namespace jpeg {

// Called right after the marker code; extended is true for SOF1. True when the image's scan
// was decoded, false for a frame that ends before its scan.
bool parse_frame_header(bool extended);

// Index into components of the first of the frame's components with this id, or -1.
int16_t find_component(int16_t id);

}  // namespace jpeg
