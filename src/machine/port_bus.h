// The PC-98's I/O port space: port -> device. The Chromaplane's 32 registers answer at
// 0x00D0 + 0x100 x K; every other port reads all ones, and the wait port 5Fh only counts its
// writes. Every access can be written to a port trace, here and only here.
//
// The accesses of a data phase in its steady state (a pixel row of a transfer, direct pixel
// writes) are taken by the board's stream right here, without a lookup or a call into the
// board; all others, and every access while tracing, go the whole way.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "machine/board/board_stream.h"

namespace machine {

class BoardDevice;

class PortBus {
public:
    static constexpr int BOARD_BASES = 16;
    static constexpr uint16_t WAIT_PORT = 0x5F;
    static constexpr uint16_t BOARD_BLOCK_FIRST = 0xD0;  // a board's 32 registers: 0x?D0 to 0x?EF
    static constexpr uint16_t BOARD_BLOCK_END = 0xF0;

    // The port of a board register at base index 0..15.
    static constexpr uint16_t board_port(int base_index, uint8_t offset) {
        return static_cast<uint16_t>(0x100 * base_index + BOARD_BLOCK_FIRST + offset);
    }

    uint8_t in8(uint16_t port) {
        uint8_t value;
        return stream_.in8(port, value) ? value : routed_in8(port);
    }
    uint16_t in16(uint16_t port) {
        uint16_t value;
        return stream_.in16(port, value) ? value : routed_in16(port);
    }
    // in16(port) while it reads `value`, `most_reads` times at the most; returns the last word
    // read (`value` when none was). The status reads a stream holds are taken at once.
    uint16_t in16_while(uint16_t port, uint16_t value, uint32_t most_reads) {
        uint16_t last = value;
        for (uint32_t reads = stream_.in16_while(port, value, most_reads, last); reads < most_reads && last == value; ++reads)
            last = in16(port);
        return last;
    }
    void out8(uint16_t port, uint8_t value) {
        if (stream_.out8(port, value)) return;
        if (port == wait_port_) {
            ++wait_port_writes;
            return;
        }
        routed_out8(port, value);
    }
    void out16(uint16_t port, uint16_t value) {
        if (!stream_.out16(port, value)) routed_out16(port, value);
    }
    // `count` writes to the wait port in one call: what as many out8 calls would do (the wait
    // port is never a port of a board's stream), each one seen only by a trace.
    void write_wait_port(uint32_t count) {
        if (wait_port_ == WAIT_PORT) {
            wait_port_writes += count;
            return;
        }
        for (uint32_t i = 0; i < count; ++i) routed_out8(WAIT_PORT, 0);
    }
    // A row of 24-bit pixels: per pixel out16(port, red | green << 8), out8(port, blue), or
    // value = in16(port), in8(port). The pixels a stream due at that port holds are taken in
    // one copy, the others one access at a time (after which the board may open a stream).
    void out_pixels24(uint16_t port, const uint8_t* pixels, uint32_t count) {
        while (count > 0) {
            uint32_t taken = stream_.out_pixels24(port, pixels, count);
            if (taken == 0) {
                out16(port, static_cast<uint16_t>(pixels[0] | pixels[1] << 8));
                out8(port, pixels[2]);
                taken = 1;
            }
            pixels += 3 * taken;
            count -= taken;
        }
    }
    void in_pixels24(uint16_t port, uint8_t* pixels, uint32_t count) {
        while (count > 0) {
            uint32_t taken = stream_.in_pixels24(port, pixels, count);
            if (taken == 0) {
                const uint16_t red_green = in16(port);
                pixels[0] = static_cast<uint8_t>(red_green);
                pixels[1] = static_cast<uint8_t>(red_green >> 8);
                pixels[2] = in8(port);
                taken = 1;
            }
            pixels += 3 * taken;
            count -= taken;
        }
    }
    // Per byte out16(index_port, i), out8(data_port, bytes[i]), i from 0 up. The bytes a stream
    // staging at those ports holds are taken in one copy, the others one pair at a time.
    void out_indexed_bytes(uint16_t index_port, uint16_t data_port, const uint8_t* bytes, uint32_t count) {
        for (uint32_t i = stream_.out_indexed_bytes(index_port, data_port, bytes, count); i < count; ++i) {
            out16(index_port, static_cast<uint16_t>(i));
            out8(data_port, bytes[i]);
        }
    }
    void disable_interrupts();
    void enable_interrupts();
    bool interrupts_enabled() const { return interrupts_enabled_; }

    // Puts the board at base index 0..15 (taking it from where it was); one call moves it.
    void attach(BoardDevice& board, int base_index);
    void detach(BoardDevice& board);

    // Where a trace goes: each line's text, its line feed included, as it is written.
    using TraceOutput = std::function<void(std::string_view)>;
    // From now on every access goes to `output`, one line each, identical consecutive lines
    // folded into one followed by " *N". finish_trace() writes the line still held and stops.
    void start_trace(TraceOutput output);
    void finish_trace();

    uint64_t wait_port_writes = 0;

private:
    enum class TraceOp : uint8_t { in8, in16, out8, out16, cli, sti };
    struct TraceLine {
        TraceOp op;
        uint16_t port;
        uint16_t value;
        bool operator==(const TraceLine&) const = default;
    };
    // The whole way: trace, device lookup, the board's own checks. Kept out of line, so that
    // the accesses above stay small enough to inline at every port access of the program.
    [[gnu::noinline]] uint8_t routed_in8(uint16_t port);
    [[gnu::noinline]] uint16_t routed_in16(uint16_t port);
    [[gnu::noinline]] void routed_out8(uint16_t port, uint8_t value);
    [[gnu::noinline]] void routed_out16(uint16_t port, uint16_t value);
    BoardDevice* board_at(uint16_t port) const;
    // Around a board's access: its stream (or another board's) given back before, and the
    // stream it allows after, unless the trace must see every access.
    void close_stream();
    void open_stream(BoardDevice& board);

    void trace(TraceOp op, uint16_t port, uint16_t value) {
        if (trace_out_ != nullptr) record(TraceLine{op, port, value});
    }
    void record(TraceLine line);
    void write_held_line();

    BoardStream stream_;
    uint32_t wait_port_ = WAIT_PORT;  // BoardStream::NO_PORT while tracing
    bool interrupts_enabled_ = true;
    std::array<BoardDevice*, BOARD_BASES> boards_{};
    TraceOutput trace_out_;
    TraceLine held_{};
    uint64_t held_count_ = 0;
};

}  // namespace machine
