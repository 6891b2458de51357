// The lookahead table of a HuffTable: for every value of its next LOOKAHEAD_BITS bits, the
// length and symbol of the code those bits begin with, found by decode_huffman_symbol's own
// steps, so that a table of any shape (damaged ones included) decodes exactly as bit by bit.
// An entry of 0 leaves the code to the bit-by-bit steps: longer codes, and sequences that
// are no code of the table.
#pragma once

#include <cstdint>

#include "services/decoder_state.h"

namespace jpeg {

// Entry: code length in the high byte (1 to LOOKAHEAD_BITS), symbol in the low byte.
constexpr uint16_t lookahead_entry(int length, uint16_t symbol) { return static_cast<uint16_t>(length << 8 | symbol); }

// The skip lookahead of an AC table serves blocks whose codes are read and dropped: for every
// value of the next SKIP_LOOKAHEAD_BITS bits, the AC codes with their magnitude bits that lie in
// them one after another, up to the first end of block. Each code advances the position by its
// run and one (an end of block by 64, a run of sixteen by 16). In 16 bits, so that the table
// stays in the first-level cache next to the others: the bits of all those codes in bits 0-3;
// in bits 4-9 the last position from which they may all be taken (63 less the advance of all
// but the last: the last starts inside the block), 0 when none may; the advance of all in bits
// 10-15. Positions start at 1, so an advance of 63 or more ends the block like any larger one,
// and an advance before the last of 63 or more never lets them be taken: both are held at 63.
// Entry 0 (no code fits, or no bits to look at) is never taken.
constexpr uint16_t skip_lookahead_entry(int length, int advance_before_last, int advance) {
    const int last_start = 63 - (advance_before_last < 63 ? advance_before_last : 63);
    return static_cast<uint16_t>(length | last_start << 4 | (advance < 63 ? advance : 63) << 10);
}

// The pair lookahead of an AC table serves blocks whose coefficients are kept: for every value
// of the next LOOKAHEAD_BITS bits that begins with a coefficient's code and magnitude, the
// coefficient and what follows it within those bits: another coefficient, a run of sixteen
// (as a run of 15 before a zero), an end of block, or nothing that fits (a zero at run 0 that
// counts no position). The positions are counted from the one the first code starts from, each
// on its own, so that none waits on another: the bits of both codes (of the first alone where
// nothing follows that fits), the first coefficient's position (its run) and value, the second's,
// and the positions both count (the second counts 1 after its run, none for nothing that fits,
// 64 for an end of block, so that it takes the position past the block). Bits that begin with an
// end of block (any symbol of no magnitude but sixteen zeros, as block decoding reads it) have it
// alone, as zeros at the position it starts from and the one after that count 64 in all: only
// such an entry counts exactly 64. An entry of length 0 where the bits begin with neither.
constexpr PairEntry pair_lookahead_entry(int first_run, int16_t first_value, int length, int second_run,
                                         int16_t second_value, int second_advance) {
    const int second_position = first_run + 1 + second_run;
    return {static_cast<uint8_t>(length),          static_cast<uint8_t>(first_run),
            first_value,                           second_value,
            static_cast<uint8_t>(second_position), static_cast<uint8_t>(second_position + second_advance)};
}

enum class TableClass { dc, ac };

// The lookaheads of the table (the pair lookahead for AC tables only, and only `with_pairs`, which
// marks it filled; left all zero, it costs speed, never a different result).
void fill_lookahead(HuffTable& table, TableClass table_class, bool with_pairs);
// The skip lookahead of an AC table whose lookahead is filled (all zero, it too costs only speed).
void fill_skip_lookahead(HuffTable& table);

}  // namespace jpeg
