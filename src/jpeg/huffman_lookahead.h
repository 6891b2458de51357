// The lookahead table of a HuffTable: for every value of its next LOOKAHEAD_BITS bits, the
// length and symbol of the code those bits begin with, found by decode_huffman_symbol's own
// steps, so that a table of any shape (damaged ones included) decodes exactly as bit by bit.
// An entry of 0 leaves the code to the bit-by-bit steps: longer codes, and sequences that
// are no code of the table.
#pragma once

#include <cstdint>

#include "jpeg/decoder_state.h"

namespace jpeg {

// Entry: code length in the high byte (1 to LOOKAHEAD_BITS), symbol in the low byte.
constexpr uint16_t lookahead_entry(int length, uint16_t symbol) { return static_cast<uint16_t>(length << 8 | symbol); }

void fill_lookahead(HuffTable& table);

}  // namespace jpeg
