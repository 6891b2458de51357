#include "jpeg/huffman_lookahead.h"

#include <algorithm>

#include "jpeg/bit_reader.h"
#include "jpeg/block_decoding.h"

namespace jpeg {
namespace {

// decode_huffman_symbol over the bits of `bits` (LOOKAHEAD_BITS of them, first bit highest);
// 0 when the code needs more bits or leads to no symbol.
uint16_t entry_for(const HuffTable& table, uint16_t bits) {
    int i = table.first_length_index;
    int used = i + 1;
    if (used > LOOKAHEAD_BITS) return 0;
    auto v = static_cast<uint16_t>(bits >> (LOOKAHEAD_BITS - used));
    while (v >= table.code_limit[i]) {
        if (used == LOOKAHEAD_BITS) return 0;
        v = static_cast<uint16_t>(v << 1 | (bits >> (LOOKAHEAD_BITS - 1 - used) & 1));
        ++used;
        ++i;
    }
    if (v < FAST_LOOKUP_LIMIT) return lookahead_entry(used, table.fast_symbol[v]);
    const auto index = static_cast<uint16_t>(table.value_index[i] + v - table.min_code[i]);
    return index < 256 ? lookahead_entry(used, table.symbols[index]) : 0;
}

// The code at the top of `bits` (`available` of them, first bit highest), looked up in the
// table's lookahead, which is filled first: its length and symbol, length 0 when it does not
// fit in them.
struct Code {
    int length;
    int symbol;
};

Code code_at(const HuffTable& table, uint32_t bits, int available) {
    const auto index = static_cast<uint16_t>(available >= LOOKAHEAD_BITS ? bits >> (available - LOOKAHEAD_BITS)
                                                                           : bits << (LOOKAHEAD_BITS - available));
    const uint16_t entry = table.lookahead[index & BIT_MASK[LOOKAHEAD_BITS]];
    if (entry == 0 || (entry >> 8) > available) return {0, 0};
    return {entry >> 8, entry & 0xFF};
}

// An AC code at the top of `bits` with the magnitude bits after it (the low four bits of its
// symbol): its symbol, its value and the bits both take; length 0 when they do not fit (always
// with no bits at all).
struct FittedCode {
    int length;
    int symbol;
    int16_t value;
};

FittedCode fitted_code(const HuffTable& table, uint32_t bits, int available) {
    const Code code = code_at(table, bits, available);
    const int size = code.symbol & 15;
    const int length = code.length + size;
    if (code.length == 0 || length > available) return {0, 0, 0};
    const auto magnitude = static_cast<uint16_t>(bits >> (available - length) & BIT_MASK[size]);
    return {length, code.symbol, extend(magnitude, static_cast<int16_t>(size))};
}

bool is_coefficient(int symbol) { return (symbol & 15) != 0; }
bool is_sixteen_zeros(int symbol) { return symbol == 0xF0; }
// Every other symbol ends the block, whatever its run: block decoding reads it so.
bool is_end_of_block(int symbol) { return !is_coefficient(symbol) && !is_sixteen_zeros(symbol); }

// The positions a code moves on by: its run and one, 16, or 64 for an end of block.
int advance_of(int symbol) { return is_end_of_block(symbol) ? 64 : is_sixteen_zeros(symbol) ? 16 : (symbol >> 4) + 1; }

// What a skip entry takes of a code and the entry of the bits after it among the narrower ones
// (0 for none): the bits of both, the advance of all before the last and of all.
uint16_t followed_by(int length, int advance, uint16_t after) {
    if (after == 0) return skip_lookahead_entry(length, 0, advance);
    const int after_before_last = 63 - (after >> 4 & 63);
    return skip_lookahead_entry(length + (after & 15), advance + after_before_last, advance + (after >> 10));
}

// The skip entries of `width` bits (0 to SKIP_LOOKAHEAD_BITS, the first highest) into `out`:
// the code the bits begin with, then the entry of the bits after it among `narrower`, the entries
// of every smaller width (those of width w from index 2^w on), or where its magnitude bits run
// past the bits that code alone, as far as an entry of the full width may take. Only an end of
// block ends them early: codes past the block's end leave an advance before the last that is
// never taken. Filled a code at a time: all the bits that begin with one code take it alike, and
// what follows its magnitude bits repeats for each of their values.
void fill_skip_entries(const HuffTable& table, int width, uint16_t* out, const uint16_t* narrower) {
    for (uint32_t bits = 0; bits < (1u << width);) {
        const Code code = code_at(table, bits, width);
        if (code.length == 0) {
            out[bits++] = 0;
            continue;
        }
        const uint32_t span = 1u << (width - code.length);
        const int length = code.length + (code.symbol & 15);
        const int advance = advance_of(code.symbol);
        if (length > width || advance >= 64) {
            const bool fits = length <= width || length - width <= SKIP_ENTRY_MAX_BITS - SKIP_LOOKAHEAD_BITS;
            std::fill_n(out + bits, span, fits ? skip_lookahead_entry(length, 0, advance) : uint16_t{0});
        } else {
            const uint32_t rest = 1u << (width - length);
            const uint16_t* after = narrower + rest;
            for (uint32_t k = 0; k < rest; ++k) out[bits + k] = followed_by(length, advance, after[k]);
            for (uint32_t copy = rest; copy < span; copy += rest) std::copy_n(out + bits, rest, out + bits + copy);
        }
        bits += span;
    }
}

PairEntry pair_entry_for(const HuffTable& table, uint32_t bits) {
    const FittedCode first = fitted_code(table, bits, LOOKAHEAD_BITS);
    if (first.length != 0 && is_end_of_block(first.symbol)) return pair_lookahead_entry(0, 0, first.length, 0, 0, 63);
    if (first.length == 0 || !is_coefficient(first.symbol)) return {};
    const int rest = LOOKAHEAD_BITS - first.length;
    const FittedCode second = fitted_code(table, bits & BIT_MASK[rest], rest);
    const int length = first.length + second.length;
    if (second.length == 0)
        return pair_lookahead_entry(first.symbol >> 4, first.value, first.length, 0, 0, 0);
    if (is_coefficient(second.symbol))
        return pair_lookahead_entry(first.symbol >> 4, first.value, length, second.symbol >> 4, second.value, 1);
    if (is_sixteen_zeros(second.symbol)) return pair_lookahead_entry(first.symbol >> 4, first.value, length, 15, 0, 1);
    return pair_lookahead_entry(first.symbol >> 4, first.value, length, 0, 0, 64);
}

}  // namespace

void fill_lookahead(HuffTable& table, TableClass table_class, bool with_pairs) {
    // A code's entry stands at every value that begins with its bits, as entry_for looks no
    // further: one look for each code.
    for (uint32_t bits = 0; bits < (1u << LOOKAHEAD_BITS);) {
        const uint16_t entry = entry_for(table, static_cast<uint16_t>(bits));
        const uint32_t values = entry == 0 ? 1 : 1u << (LOOKAHEAD_BITS - (entry >> 8));
        std::fill_n(table.lookahead + bits, values, entry);
        bits += values;
    }
    // Every value below FAST_LOOKUP_LIMIT has a symbol, so within the lookahead's bits the steps
    // only ever stop at a symbol: an entry of 0 is a code longer than them.
    static_assert(FAST_LOOKUP_LIMIT >= 1 << LOOKAHEAD_BITS);
    table.long_code_start = std::max(table.first_length_index, int16_t{LOOKAHEAD_BITS});
    if (table_class != TableClass::ac || !with_pairs) return;
    for (uint32_t bits = 0; bits < (1u << LOOKAHEAD_BITS); ++bits) table.pair_lookahead[bits] = pair_entry_for(table, bits);
    table.pair_lookahead_filled = true;
}

void fill_skip_lookahead(HuffTable& table) {
    // Built from the narrowest up, each entry from one code and a narrower entry.
    uint16_t narrower[1 << SKIP_LOOKAHEAD_BITS];
    for (int width = 0; width < SKIP_LOOKAHEAD_BITS; ++width)
        fill_skip_entries(table, width, narrower + (1u << width), narrower);
    fill_skip_entries(table, SKIP_LOOKAHEAD_BITS, table.skip_lookahead, narrower);
}

}  // namespace jpeg
