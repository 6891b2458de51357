#include "jpeg/segment_reader.h"

#include "services/exit_codes.h"
#include "services/way_out.h"
#include "jpeg/byte_reader.h"

namespace jpeg {

uint16_t read_whole_segment(const char* too_long_format) {
    uint16_t length = read_segment_length();
    if (length > SEGMENT_LIMIT) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        app::fail(app::EXIT_BAD_DATA, too_long_format, length);
#pragma GCC diagnostic pop
    }
    read_bytes(length);
    return length;
}

uint16_t read_segment_head() {
    uint16_t length = read_segment_length();
    if (length > SEGMENT_LIMIT) {
        read_bytes(SEGMENT_LIMIT);
        skip_bytes(static_cast<uint16_t>(length - SEGMENT_LIMIT));
    } else {
        read_bytes(length);
    }
    return length;
}

}  // namespace jpeg
