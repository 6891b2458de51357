// The bit reader of one MCU, wider and faster: up to 63 bits in a 64-bit buffer, refilled
// several bytes at a time straight from the ByteReader's buffer, Huffman codes found through the
// tables' lookahead. The unread bits are kept left-aligned in a window of their own, so that
// finding the next code waits only on the shift that took the last one. It takes exactly the
// bits the bit reader would take and leaves the DecoderState exactly as the bit reader would
// have left it (next_byte, bytes_left, bit_buffer, bit_count): whatever it cannot do from the
// bytes at hand (a marker, the end of the buffered block) is handed to the bit reader itself,
// at the very bit where it would have met it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "jpeg/bit_reader.h"
#include "jpeg/block_decoding.h"
#include "services/decoder_state.h"

namespace jpeg {

class BitStream {
public:
    // Takes over from the bit reader's state.
    [[gnu::always_inline]] BitStream() { load(); }
    BitStream(const BitStream&) = delete;
    BitStream& operator=(const BitStream&) = delete;

    // Gives the state back as the bit reader would hold it after the same bits.
    [[gnu::always_inline]] void commit() {
        const int unread = bits_ >> 3;  // whole data bytes taken ahead, at most 7
        const int taken = static_cast<int>(next_ - start_) - stuffed_ - unread;
        // The two data bytes the bit reader read last: those it held when the stream took over,
        // followed by the ones taken since.
        auto last = static_cast<uint32_t>(state.bit_buffer);
        const uint8_t* at = start_ + taken;
        if (stuffed_ != 0) {
            // Back from the bytes moved in, over the few taken ahead and the two read last.
            at = next_;
            for (int k = 0; k < unread; ++k) at -= data_byte_before(at);
            const uint8_t* read = at;
            for (int k = 0; k < taken && k < 2; ++k) read -= data_byte_before(read);
            for (; read < at; read += *read == 0xFF ? 2 : 1) last = last << 8 | *read;
        } else if (taken >= 2) {
            last = uint32_t{at[-2]} << 8 | at[-1];
        } else if (taken == 1) {
            last = last << 8 | at[-1];
        }
        state.bytes_left = static_cast<int16_t>(state.bytes_left - (at - start_));
        state.next_byte = at;
        state.bit_count = static_cast<int16_t>(bits_ & 7);
        state.bit_buffer = static_cast<uint16_t>(last);
    }

    // restart_check at the start of a further MCU read by the same stream: the state goes back
    // to the bit reader and is taken over again only where the marker is due.
    [[gnu::always_inline]] void next_mcu() {
        if (!restart_due()) return;
        commit();
        process_restart();
        load();
    }

    // The next n bits, 0 to 16.
    [[gnu::always_inline]] uint16_t bits(int n) {
        if (bits_ < n && !refill(n)) return by_bit_reader([n] { return bits_by_bit_reader(n); });
        return take(n);
    }

    // decode_huffman_symbol. A code found in the lookahead is taken at once; a longer one goes
    // bit by bit over the next 17 bits, which is as far as the bit reader can read for one code.
    // Short of them (a marker or the end of the buffered block ahead), a lookahead code within
    // the bits at hand is taken all the same.
    [[gnu::always_inline]] uint16_t symbol(const HuffTable& table) {
        if (bits_ < 17 && !refill(17)) {
            if (const uint16_t entry = peek(table.lookahead, [](uint16_t e) { return e >> 8; }); entry != 0) {
                skip(entry >> 8);
                return entry & 0xFF;
            }
            return by_bit_reader([&table] { return symbol_by_bit_reader(table); });
        }
        return buffered_symbol(table);
    }

    // A DC code and its category's bits: the difference, extended. A category above 16 can
    // only come from a damaged table and has no bits to read: it is treated as an invalid code.
    // A code the lookahead has is taken with its bits from the 25 at hand, up to category 15;
    // the others are read from 32 bits at hand (a code of up to 16 and up to 16 more), so that
    // neither step needs to look for more.
    [[gnu::always_inline]] int16_t dc_difference(const HuffTable& table) {
        if (const uint16_t entry = peek<LOOKAHEAD_BITS + 15>(table.lookahead, code_and_magnitude<0xFF>);
            entry != 0 && (entry & 0xFF) <= 15)
            return take_with_magnitude(entry, entry & 0xFF);
        const uint16_t category = bits_ < 32 && !refill(32) ? symbol(table) : buffered_symbol(table);
        if (category > 16) {
            commit();
            stop_on_invalid_code();
        }
        return extend(bits(category), static_cast<int16_t>(category));
    }

    // An AC code and the magnitude bits after it: symbol(table), then bits(symbol & 15) into
    // `value`, extended, as dc_difference takes them.
    [[gnu::always_inline]] uint16_t ac_code(const HuffTable& table, int16_t& value) {
        if (const uint16_t entry = peek<LOOKAHEAD_BITS + 15>(table.lookahead, code_and_magnitude<15>); entry != 0) {
            value = take_with_magnitude(entry, entry & 15);
            return entry & 0xFF;
        }
        if (bits_ < 32 && !refill(32)) {
            const uint16_t rs = symbol(table);
            const auto size = static_cast<int16_t>(rs & 15);
            value = extend(bits(size), size);
            return rs;
        }
        // With 32 bits at hand the magnitude bits are there: taken without bits()'s check, which
        // costs 0.6-2 % of a whole run's instructions.
        const uint16_t rs = buffered_symbol(table);
        const auto size = static_cast<int16_t>(rs & 15);
        value = extend(take(size), size);
        return rs;
    }

    // An AC code and its magnitude bits, taken as ac_code takes them, without the value.
    [[gnu::always_inline]] uint16_t dropped_ac_code(const HuffTable& table) {
        if (bits_ < 32 && !refill(32)) {
            const uint16_t rs = symbol(table);
            bits(rs & 15);
            return rs;
        }
        const uint16_t rs = buffered_symbol(table);
        skip(rs & 15);
        return rs;
    }

    // The entry of one of a table's lookaheads (jpeg/huffman_lookahead.h) for the next bits, in
    // the table, taking nothing; an empty one (all zero) when it has none. Where fewer bits than
    // it is indexed by, or than its entries may take (TAKEN, where that is more), are at hand, the
    // zeros after them in the window index it: an entry is then as good as any other of the bits
    // it takes (`taken`) when those all lie within the bits at hand, and the empty one when not.
    template <int TAKEN = 0, typename Entry, size_t ENTRIES, typename Taken>
    [[gnu::always_inline]] const Entry& peek(const Entry (&lookahead)[ENTRIES], Taken taken) {
        static_assert(std::has_single_bit(ENTRIES));
        constexpr int BITS = std::countr_zero(ENTRIES);
        constexpr int AT_HAND = TAKEN > BITS ? TAKEN : BITS;
        const bool all_at_hand = bits_ >= AT_HAND || refill(AT_HAND);
        const Entry& entry = lookahead[window_ >> (64 - BITS)];
        return all_at_hand || static_cast<int>(taken(entry)) <= bits_ ? entry : NO_ENTRY<Entry>;
    }
    template <typename Entry>
    static constexpr Entry NO_ENTRY{};

    // The bits a lookahead entry takes with the magnitude bits after its code, their count in the
    // symbol's bits SIZE.
    template <int SIZE>
    static int code_and_magnitude(uint16_t entry) {
        return (entry >> 8) + (entry & SIZE);
    }

    // n of the unread bits, 0 to 26, taken without looking at them.
    [[gnu::always_inline]] void skip(int n) {
        window_ <<= n;
        bits_ -= n;
    }

private:
    // The unread bits from the highest down, zeros after them; or after a refill of whole bytes at
    // once, the first bits of the byte after those, which the next refill takes in first: near a
    // marker or the end of the bytes, where fewer bits may be at hand than a lookahead needs,
    // zeros follow them.
    uint64_t window_;
    int bits_;
    const uint8_t* start_;  // next_byte when taken over
    const uint8_t* next_;   // the next byte to move into the buffer
    const uint8_t* end_;    // the end of the bytes in the ByteReader's buffer
    int stuffed_;           // the stuffed 00h bytes passed since start_, each after a data byte FFh

    // The bytes the data byte that ends at `end` takes: 2 for an FFh with its stuffed zero, which
    // only an FFh before a zero can be (an FFh data byte is always followed by one).
    [[gnu::always_inline]] int data_byte_before(const uint8_t* end) const {
        return end - start_ >= 2 && end[-1] == 0x00 && end[-2] == 0xFF ? 2 : 1;
    }

    // A code from 17 or more buffered bits.
    [[gnu::always_inline]] uint16_t buffered_symbol(const HuffTable& table) {
        const auto next = static_cast<uint32_t>(window_ >> (64 - 17));
        const uint16_t entry = table.lookahead[next >> (17 - LOOKAHEAD_BITS)];
        if (entry != 0) {
            skip(entry >> 8);
            return entry & 0xFF;
        }
        return long_symbol(table, next);
    }

    // The code of a lookahead entry and the `size` magnitude bits after it (0 to 15), all at hand:
    // the value they stand for. Both are taken at once; the value is read from the bits before.
    [[gnu::always_inline]] int16_t take_with_magnitude(uint16_t entry, int size) {
        const uint64_t magnitude = window_ << (entry >> 8);
        skip((entry >> 8) + size);
        // extend() without its tables, which cost two loads and two registers: bits whose first
        // bit is 0 stand for minus their complement, read here from the complemented window.
        const auto negative = static_cast<uint64_t>(static_cast<int64_t>(~magnitude) >> 63);  // all ones or none
        const uint64_t bits = (magnitude ^ negative) >> 1 >> (63 - size);
        return static_cast<int16_t>((bits ^ negative) - negative);
    }

    // The next n unread bits, 0 to 16.
    [[gnu::always_inline]] uint16_t take(int n) {
        const auto value = static_cast<uint16_t>(window_ >> 1 >> (63 - n));
        skip(n);
        return value;
    }

    [[gnu::always_inline]] void load() {
        bits_ = state.bit_count;
        window_ = bits_ == 0 ? 0 : uint64_t{state.bit_buffer} << (64 - bits_);
        start_ = next_ = state.next_byte;
        end_ = next_ + (state.bytes_left > 0 ? state.bytes_left : 0);
        stuffed_ = 0;
        refill(0);
    }

    // Brings the buffer to 48 bits or more (63 at most) as far as the bytes at hand allow;
    // stops before a marker and before an FFh whose second byte is not yet read. True when n
    // bits are then there.
    [[gnu::always_inline]] bool refill(int n) {
        if (end_ - next_ >= 8) {
            uint64_t word;
            std::memcpy(&word, next_, 8);
            word = __builtin_bswap64(word);
            // No FFh among the eight bytes: as many whole bytes as fit, at once, and the first
            // bits of the next one in the window's last bits, where any later refill puts them.
            if (((~word - 0x0101010101010101ull) & word & 0x8080808080808080ull) == 0) {
                window_ |= word >> bits_;
                next_ += (63 - bits_) >> 3;
                bits_ |= 56;
                return bits_ >= n;
            }
        }
        while (bits_ <= 47 && next_ < end_) {
            const uint8_t b = *next_;
            if (b == 0xFF) {
                if (end_ - next_ < 2 || next_[1] != 0x00) break;
                next_ += 2;
                ++stuffed_;
            } else {
                ++next_;
            }
            window_ |= uint64_t{b} << (56 - bits_);
            bits_ += 8;
        }
        return bits_ >= n;
    }

    template <typename Read>
    [[gnu::always_inline]] uint16_t by_bit_reader(const Read& read) {
        commit();
        const uint16_t value = read();
        load();
        return value;
    }

    // A code of more than LOOKAHEAD_BITS bits: decode_huffman_symbol's steps over the 17 bits.
    [[gnu::always_inline]] uint16_t long_symbol(const HuffTable& table, uint32_t next) {
        const LongCode code = long_code(table, next);
        skip(code.length);
        if (code.invalid) {
            commit();
            stop_on_invalid_code();
        }
        return code.symbol;
    }

    // The bit reader's own steps, kept out of line: they are rare.
    [[gnu::noinline]] static uint16_t bits_by_bit_reader(int n) { return get_bits(static_cast<int16_t>(n)); }
    [[gnu::noinline]] static uint16_t symbol_by_bit_reader(const HuffTable& table) {
        return decode_huffman_symbol(table);
    }

    struct LongCode {
        uint16_t symbol;
        int length;    // the bits the steps took
        bool invalid;  // no code within 16 bits, or a symbol index past the table
    };

    // decode_huffman_symbol's steps over 17 buffered bits, the first of them highest, from the
    // first length they may end at.
    [[gnu::noinline]] static LongCode long_code(const HuffTable& table, uint32_t next) {
        int i = table.long_code_start;
        int used = i + 1;
        auto v = static_cast<uint16_t>(next >> (17 - used));
        while (v >= table.code_limit[i]) {
            v = static_cast<uint16_t>(v << 1 | (next >> (16 - used) & 1));
            ++used;
            if (++i == 16) return {0, used, true};
        }
        if (v < FAST_LOOKUP_LIMIT) return {table.fast_symbol[v], used, false};
        const auto index = static_cast<uint16_t>(table.value_index[i] + v - table.min_code[i]);
        if (index >= 256) return {0, used, true};
        return {table.symbols[index], used, false};
    }
};

}  // namespace jpeg
