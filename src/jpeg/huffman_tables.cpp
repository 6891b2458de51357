#include "jpeg/huffman_tables.h"

#include "services/exit_codes.h"
#include "services/text_output.h"
#include "services/way_out.h"
#include "jpeg/byte_reader.h"
#include "jpeg/huffman_lookahead.h"
#include "services/output_mode.h"

namespace jpeg {
namespace {

constexpr uint16_t DC_SYMBOL_CAPACITY = 16;
constexpr uint16_t AC_SYMBOL_CAPACITY = 256;

// Whether the slot holds a table made from these counts and symbols: every entry of a table
// follows from them (and the slot's class), so the files of one encoder, which repeat their
// definitions, build each table once in a run over many files.
bool holds_definition(const HuffTable& slot, const uint8_t* counts, const uint8_t* symbols, uint16_t total) {
    if (slot.loaded == 0) return false;
    for (int i = 0; i < 16; ++i)
        if (slot.counts[i] != counts[i]) return false;
    for (uint16_t k = 0; k < total; ++k)
        if (slot.symbols[k] != symbols[k]) return false;
    return true;
}

// The table of a definition, built in its slot; its lookaheads are left to those who fill them.
void build_table(HuffTable& table, const uint8_t* counts, const uint8_t* symbols, TableClass table_class) {
    clear_for_definition(table);
    uint16_t total = 0;
    uint16_t code = 0;
    for (int i = 0; i < 16; ++i) {
        table.value_index[i] = total;
        table.counts[i] = counts[i];
        table.min_code[i] = code;
        code = static_cast<uint16_t>(code + table.counts[i]);
        table.code_limit[i] = code;
        total = static_cast<uint16_t>(total + table.counts[i]);
        code = static_cast<uint16_t>(code << 1);
    }
    int16_t shortest = 16;
    for (int16_t k = 0; k < 16; ++k) {
        if (table.value_index[k] > 0) {
            shortest = k;
            break;
        }
    }
    table.first_length_index = static_cast<int16_t>(shortest - 1);
    for (uint16_t k = 0; k < total; ++k) table.symbols[k] = symbols[k];
    for (int i = 0; i < 16; ++i) {
        for (uint16_t j = 0; j < table.counts[i]; ++j) {
            uint32_t value = static_cast<uint32_t>(table.min_code[i]) + j;
            if (value < FAST_LOOKUP_LIMIT) table.fast_symbol[value] = symbols[table.value_index[i] + j];
        }
    }
    table.loaded = -1;
    // A mode that keeps no AC coefficient never needs the pair lookahead: left empty, its
    // entries send every code the one-at-a-time way.
    fill_lookahead(table, table_class, !output::output_mode(state.output_mode).dc_terms_only);
}

// One table definition from the bytes at p: class-and-identifier byte, sixteen code counts,
// then the symbols. remaining counts the segment's bytes from p on. Returns the number of codes.
// A definition is refused before its slot is touched.
uint16_t read_table_definition(const uint8_t* p, uint16_t remaining) {
    const uint8_t* counts = p + 1;
    uint16_t total = 0;
    for (int i = 0; i < 16; ++i) total = static_cast<uint16_t>(total + counts[i]);

    const uint8_t b = p[0];
    HuffTable* slot;
    uint16_t capacity;
    if (b < 16) {
        if (b > 1) {
            app::fail(app::EXIT_BAD_DATA, "ＤＣハフマンテーブルの番号(%d)が異常です。\n", b);
        }
        slot = &state.dc_tables[b];
        capacity = DC_SYMBOL_CAPACITY;
    } else {
        if (b > 17) {
            app::fail(app::EXIT_BAD_DATA, "ＡＣハフマンテーブルの番号(%d)が異常です。\n", b);
        }
        slot = &state.ac_tables[b - 16];
        capacity = AC_SYMBOL_CAPACITY;
    }
    // A table with more symbols than its slot holds, or than the segment still carries, would
    // be filled from outside the segment or beyond the slot; it is refused as corrupt instead.
    if (total > capacity || total > remaining - 17) {
        app::fail(app::EXIT_BAD_DATA, "ハフマンテーブルのシンボル数(%u)が異常です。\n", static_cast<unsigned>(total));
    }

    const uint8_t* symbols = p + 17;
    if (!holds_definition(*slot, counts, symbols, total))
        build_table(*slot, counts, symbols, b < 16 ? TableClass::dc : TableClass::ac);
    const HuffTable& table = *slot;

    if (state.info_level >= 3) {
        app::print("    : ID = %X\n", b);
        const uint16_t* n = table.counts;
        app::print("    : bits = %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d\n", n[0], n[1], n[2], n[3], n[4],
                   n[5], n[6], n[7], n[8], n[9], n[10], n[11], n[12], n[13], n[14], n[15]);
    }
    return total;
}

}  // namespace

void fill_skip_lookaheads() {
    for (int c = 0; c < state.component_count; ++c) {
        HuffTable& table = state.ac_tables[state.scan_components[c].ac_table];
        if (table.skip_lookahead_filled) continue;
        fill_skip_lookahead(table);
        table.skip_lookahead_filled = true;
    }
}

void read_dht_segment() {
    const uint16_t length = read_segment_length();
    if (length > SEGMENT_LIMIT) {
        app::fail(app::EXIT_BAD_DATA, "ＤＨＴのパラメタ域が長すぎます(%u)。\n", static_cast<unsigned>(length));
    }
    read_bytes(length);
    if (state.info_level >= 2) app::print("DHT : length=%u\n", static_cast<unsigned>(length));

    const uint8_t* p = state.param_buffer;
    uint16_t remaining = length;
    while (remaining > 17) {
        const uint16_t used = static_cast<uint16_t>(read_table_definition(p, remaining) + 17);
        if (used >= remaining) break;
        remaining = static_cast<uint16_t>(remaining - used);
        p += used;
    }
}

}  // namespace jpeg
