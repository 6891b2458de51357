#include "jpeg/block_decoding.h"

#include "jpeg/bit_reader.h"
#include "jpeg/decoder_state.h"
#include "jpeg/fixed_point.h"
#include "jpeg/inverse_dct.h"
#include "jpeg/zigzag.h"

namespace jpeg {
namespace {

// The DC difference of a block. A category above 16 can only come from a damaged table and
// has no bits to read: it is treated as an invalid code.
inline int16_t decode_dc_difference(const HuffTable& dc_table) {
    const uint16_t s = decode_huffman_symbol(dc_table);
    if (s > 16) stop_on_invalid_code();
    const auto category = static_cast<int16_t>(s);
    return extend(get_bits(category), category);
}

// Reads the AC codes of a block and keeps nothing, so that the bit stream stays in step.
inline void skip_ac_codes(const HuffTable& ac_table) {
    for (int l = 1; l < 64;) {
        const uint16_t rs = decode_huffman_symbol(ac_table);
        const auto s = static_cast<int16_t>(rs & 15);
        if (s == 0) {
            if ((rs >> 4) != 15) return;
            l += 16;
        } else {
            l += (rs >> 4) + 1;
            get_bits(s);
        }
    }
}

// Zeros for coefficients from..to-1 in zig-zag order, never past coefficient 63.
inline void zero_run(int16_t* block, int from, int to) {
    for (int l = from; l < to && l < 64; ++l) block[ZIGZAG_ORDER[l]] = 0;
}

// One block in place: coefficients written only where the codes say (no clearing in advance).
// A run that carries the position past coefficient 63 (damaged data) ends the block there:
// its magnitude bits are still read, so the stream stays in step, and its value is dropped.
void decode_block(int16_t* block, ComponentInfo& component, const HuffTable& dc_table, const HuffTable& ac_table,
                  const QuantTable& quant) {
    component.dc_pred = wrap16(component.dc_pred + decode_dc_difference(dc_table));
    block[0] = wrap16(component.dc_pred * quant.values[0]);
    int l = 1;
    while (l < 64) {
        const uint16_t rs = decode_huffman_symbol(ac_table);
        const int r = rs >> 4;
        const auto s = static_cast<int16_t>(rs & 15);
        if (s == 0) {
            if (r == 15) {
                zero_run(block, l, l + 16);
                l += 16;
                continue;
            }
            if (l == 1) {
                // Only the DC term: every sample is the dequantised DC divided by 8, floored.
                const auto sample = static_cast<int16_t>(block[0] >> 3);
                for (int k = 0; k < 64; ++k) block[k] = sample;
                return;
            }
            zero_run(block, l, 64);
            break;
        }
        zero_run(block, l, l + r);
        l += r;
        const int16_t value = extend(get_bits(s), s);
        if (l > 63) break;
        block[ZIGZAG_ORDER[l]] = wrap16(value * quant.values[l]);
        ++l;
    }
    inverse_dct_block(block);
}

struct ScanTables {
    ComponentInfo& component;
    const HuffTable& dc_table;
    const HuffTable& ac_table;
    const QuantTable& quant;
};

inline ScanTables tables_of(int c) {
    const ScanComponent& scan = state.scan_components[c];
    ComponentInfo& component = state.components[scan.comp_index];
    return {component, state.dc_tables[scan.dc_table], state.ac_tables[scan.ac_table],
            state.quant_tables[component.quant_id]};
}

void decode_component(int c) {
    const ScanTables t = tables_of(c);
    for (int j = 0; j < t.component.v_samp; ++j)
        for (int k = 0; k < t.component.h_samp; ++k)
            decode_block(state.coef_blocks[c][k][j], t.component, t.dc_table, t.ac_table, t.quant);
}

// The blocks of a component read through and dropped; its predictor stays as it is.
void skip_component(int c) {
    const ScanTables t = tables_of(c);
    for (int b = 0; b < t.component.h_samp * t.component.v_samp; ++b) {
        decode_dc_difference(t.dc_table);
        skip_ac_codes(t.ac_table);
    }
}

}  // namespace

void decode_mcu() {
    restart_check();
    for (int c = 0; c < state.component_count; ++c) decode_component(c);
}

void decode_mcu_luma() {
    restart_check();
    decode_component(0);
    for (int c = 1; c < state.component_count; ++c) skip_component(c);
}

void decode_mcu_dc() {
    restart_check();
    for (int c = 0; c < state.component_count; ++c) {
        const ScanTables t = tables_of(c);
        for (int j = 0; j < t.component.v_samp; ++j) {
            for (int k = 0; k < t.component.h_samp; ++k) {
                t.component.dc_pred = wrap16(t.component.dc_pred + decode_dc_difference(t.dc_table));
                state.coef_blocks[c][k][j][0] = static_cast<int16_t>(wrap16(t.component.dc_pred * t.quant.values[0]) / 8);
                skip_ac_codes(t.ac_table);
            }
        }
    }
}

}  // namespace jpeg
