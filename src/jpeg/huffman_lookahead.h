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

// The value lookahead goes one step further: where the code and the magnitude bits after it
// (as many as the DC category, or the low four bits of the AC symbol) both lie in the next
// LOOKAHEAD_BITS bits, the entry holds the extended value in its high half (0 for an end of
// block or a run of sixteen), the symbol in bits 8-15 and the length of code and magnitude
// together in the low byte; 0 elsewhere.
constexpr uint32_t value_lookahead_entry(int length, uint16_t symbol, int16_t value) {
    return static_cast<uint32_t>(static_cast<uint16_t>(value)) << 16 | uint32_t{symbol} << 8 | static_cast<uint32_t>(length);
}

// The skip lookahead of an AC table serves blocks whose codes are read and dropped: for every
// value of the next SKIP_LOOKAHEAD_BITS bits, the AC codes with their magnitude bits that lie in
// them one after another, up to the first end of block. Each code advances the position by its
// run and one (an end of block by 64, a run of sixteen by 16). Low byte to high: the bits of all
// those codes, the advance of all but the last (the codes may all be taken when the position
// before the last is still inside the block), the advance of all; 0 where even the first does not
// fit.
constexpr uint32_t skip_lookahead_entry(int length, int advance_before_last, int advance) {
    return static_cast<uint32_t>(length | advance_before_last << 8 | advance << 16);
}

// The pair lookahead of an AC table serves blocks whose coefficients are kept: for every value
// of the next LOOKAHEAD_BITS bits that begins with a coefficient's code and magnitude, the
// coefficient and what follows it within those bits: another coefficient, a run of sixteen
// (as a run of 15 before a zero), an end of block, or nothing that fits (a zero at run 0 that
// counts no position). The positions are counted from the one the first code starts from, each
// on its own, so that none waits on another: from the lowest bits, the bits of both codes (of the
// first alone where nothing follows that fits; the first alone also has its value entry) in byte
// 0, the first coefficient's position (its run) in byte 1, the second's in byte 2, the first
// value in bits 24-39, the second in 40-55, and the positions both count in the top byte (the
// second counts 1 after its run, none for nothing that fits, 64 for an end of block, so that it
// takes the position past the block); 0 where the bits do not begin with a coefficient that fits.
constexpr uint64_t pair_lookahead_entry(int first_run, int16_t first_value, int length, int second_run,
                                        int16_t second_value, int second_advance) {
    const int second_position = first_run + 1 + second_run;
    return static_cast<uint64_t>(second_position + second_advance) << 56 |
           static_cast<uint64_t>(static_cast<uint16_t>(second_value)) << 40 |
           static_cast<uint64_t>(static_cast<uint16_t>(first_value)) << 24 |
           static_cast<uint64_t>(second_position) << 16 | static_cast<uint64_t>(first_run) << 8 |
           static_cast<uint64_t>(length);
}

enum class TableClass { dc, ac };

// The lookaheads of the table (pair and skip lookaheads for AC tables only, the pair lookahead
// only `with_pairs`: left as it is, all zero, it costs speed, never a different result).
void fill_lookahead(HuffTable& table, TableClass table_class, bool with_pairs);

}  // namespace jpeg
