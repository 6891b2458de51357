#include "jpeg/huffman_lookahead.h"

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

// The value entry of the same bits, from their lookahead entry. A DC category of 10 or more
// (the damaged ones above 16 included) never fits.
uint32_t value_entry_for(uint16_t entry, uint16_t bits, TableClass table_class) {
    const int code_length = entry >> 8;
    const uint16_t symbol = entry & 0xFF;
    const int size = table_class == TableClass::ac ? symbol & 15 : symbol;
    const int length = code_length + size;
    if (entry == 0 || length > LOOKAHEAD_BITS) return 0;
    const auto magnitude = static_cast<uint16_t>(bits >> (LOOKAHEAD_BITS - length) & BIT_MASK[size]);
    return value_lookahead_entry(length, symbol, extend(magnitude, static_cast<int16_t>(size)));
}

// The AC code at the top of `bits` (`available` of them, first bit highest), with its magnitude:
// {bits taken, advance}, or {0, 0} when it does not fit.
struct SkippedCode {
    int length;
    int advance;
};

SkippedCode skipped_code(const HuffTable& table, uint32_t bits, int available) {
    const auto code = static_cast<uint16_t>(available >= LOOKAHEAD_BITS ? bits >> (available - LOOKAHEAD_BITS)
                                                                          : bits << (LOOKAHEAD_BITS - available));
    const uint16_t entry = entry_for(table, static_cast<uint16_t>(code & BIT_MASK[LOOKAHEAD_BITS]));
    const int symbol = entry & 0xFF;
    const int length = (entry >> 8) + (symbol & 15);
    if (entry == 0 || length > available) return {0, 0};
    const int advance = (symbol & 15) != 0 ? (symbol >> 4) + 1 : symbol == 0xF0 ? 16 : 64;
    return {length, advance};
}

uint32_t skip_entry_for(const HuffTable& table, uint32_t bits) {
    const SkippedCode first = skipped_code(table, bits, SKIP_LOOKAHEAD_BITS);
    if (first.length == 0) return 0;
    const int rest = SKIP_LOOKAHEAD_BITS - first.length;
    const SkippedCode second =
        first.advance < 64 && rest > 0 ? skipped_code(table, bits & BIT_MASK[rest], rest) : SkippedCode{0, 0};
    return skip_lookahead_entry(first.length, first.advance, first.length + second.length,
                                second.length != 0 ? first.advance + second.advance : first.advance);
}

}  // namespace

void fill_lookahead(HuffTable& table, TableClass table_class) {
    for (uint16_t bits = 0; bits < (1u << LOOKAHEAD_BITS); ++bits) {
        table.lookahead[bits] = entry_for(table, bits);
        table.value_lookahead[bits] = value_entry_for(table.lookahead[bits], bits, table_class);
    }
    if (table_class == TableClass::ac)
        for (uint32_t bits = 0; bits < (1u << SKIP_LOOKAHEAD_BITS); ++bits)
            table.skip_lookahead[bits] = skip_entry_for(table, bits);
}

}  // namespace jpeg
