// Marker segments into param_buffer: the parameter bytes behind the length field.
#pragma once

#include <cstdint>

namespace jpeg {

// The whole segment, which must fit: a length above SEGMENT_LIMIT prints too_long_format
// (a text whose one conversion is %u, the length) and ends the program as a header error.
uint16_t read_whole_segment(const char* too_long_format);

// The first SEGMENT_LIMIT bytes at most; the rest of a longer segment is skipped. Never fails
// but at the end of the file.
uint16_t read_segment_head();

}  // namespace jpeg
