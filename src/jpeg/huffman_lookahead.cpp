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

}  // namespace

void fill_lookahead(HuffTable& table, TableClass table_class) {
    for (uint16_t bits = 0; bits < (1u << LOOKAHEAD_BITS); ++bits) {
        table.lookahead[bits] = entry_for(table, bits);
        table.value_lookahead[bits] = value_entry_for(table.lookahead[bits], bits, table_class);
    }
}

}  // namespace jpeg
