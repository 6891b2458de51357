// The BitReader: the entropy-coded data of a scan, most significant bit first, with byte
// unstuffing, Huffman symbol decoding and restart intervals. Its state is bit_buffer and
// bit_count in the DecoderState: bit_count (0 to 7) low bits of bit_buffer are unconsumed.
#pragma once

#include <array>
#include <cstdint>

#include "services/decoder_state.h"

namespace jpeg {

// BIT_MASK[n] = 2^n - 1.
inline constexpr std::array<uint16_t, 17> BIT_MASK = [] {
    std::array<uint16_t, 17> mask{};
    for (int n = 0; n < 17; ++n) mask[n] = static_cast<uint16_t>((1u << n) - 1);
    return mask;
}();

// The next n bits (1 to 16) when bit_count < n: reads one or two data bytes.
uint16_t fill_bits(int16_t n);
// At the end of a restart interval: the RSTn marker, then predictors and bit buffer reset.
void process_restart();
// A bit sequence that is no code of the table, or a DC category above 16: corrupt data.
[[noreturn]] void stop_on_invalid_code();

// The next n bits (0 to 16) as an unsigned number.
inline uint16_t get_bits(int16_t n) {
    if (state.bit_count >= n) {
        state.bit_count = static_cast<int16_t>(state.bit_count - n);
        return static_cast<uint16_t>((state.bit_buffer >> state.bit_count) & BIT_MASK[n]);
    }
    return fill_bits(n);
}

// The MCU about to be read counted down in its restart interval: true when the marker is due
// before it. The countdown is counted as an unsigned 16-bit number and the marker is due when it
// reaches 0: for intervals up to 32767 that is the same as a signed "0 or less", and intervals of
// 32768 and above, which a signed countdown could never count down, work as well.
inline bool restart_due() {
    if (state.restart_interval == 0) return false;
    auto left = static_cast<uint16_t>(static_cast<uint16_t>(state.restart_countdown) - 1);
    state.restart_countdown = static_cast<int16_t>(left);
    return left == 0;
}

// Made at the start of every MCU, before any of its bits is read.
inline void restart_check() {
    if (restart_due()) process_restart();
}

// The shortest code length in one step, then bit by bit until the code is complete.
inline uint16_t decode_huffman_symbol(const HuffTable& table) {
    int16_t i = table.first_length_index;
    uint16_t v = get_bits(static_cast<int16_t>(i + 1));
    while (v >= table.code_limit[i]) {
        v = static_cast<uint16_t>(v << 1 | get_bits(1));
        // No code of up to 16 bits matches: the lookups below would leave the table.
        if (++i == 16) stop_on_invalid_code();
    }
    if (v < FAST_LOOKUP_LIMIT) return table.fast_symbol[v];
    const uint16_t index = static_cast<uint16_t>(table.value_index[i] + v - table.min_code[i]);
    // Reached only by tables whose counts overflow the code space.
    if (index >= 256) stop_on_invalid_code();
    return table.symbols[index];
}

}  // namespace jpeg
