// The ByteReader: the only way the program reads the JPEG file, in blocks of 16384 bytes.
#pragma once

#include <cstdint>

#include "services/decoder_state.h"

namespace jpeg {

// Fatal at end of file or on a read error.
uint8_t refill_or_die();
// END_OF_DATA at end of file or on a read error; only the search for a further image uses it.
int16_t refill_or_end();

inline uint8_t read_byte() {
    if (--state.bytes_left < 0) return refill_or_die();
    return *state.next_byte++;
}

// n bytes into param_buffer from its start, zeros behind them; n is at most SEGMENT_LIMIT.
void read_bytes(uint16_t n);
void skip_bytes(uint16_t n);

inline uint16_t read_u16() {
    uint16_t high = read_byte();
    return static_cast<uint16_t>(high << 8 | read_byte());
}

inline uint16_t get_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// A marker segment's length field minus the two bytes of the field itself, as unsigned 16 bits:
// a field of 0 or 1 gives 65534 or 65535.
inline uint16_t read_segment_length() { return static_cast<uint16_t>(read_u16() - 2); }

}  // namespace jpeg
