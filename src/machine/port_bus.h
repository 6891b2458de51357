// The PC-98's I/O port space: port -> device. The Chromaplane's 32 registers answer at
// 0x00D0 + 0x100 x K; every other port reads all ones, and the wait port 5Fh only counts its
// writes. Every access can be written to a port trace, here and only here.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>

namespace machine {

class BoardDevice;

class PortBus {
public:
    static constexpr int BOARD_BASES = 16;

    uint8_t in8(uint16_t port);
    uint16_t in16(uint16_t port);
    void out8(uint16_t port, uint8_t value);
    void out16(uint16_t port, uint16_t value);
    void disable_interrupts();
    void enable_interrupts();
    bool interrupts_enabled() const { return interrupts_enabled_; }

    // Puts the board at base index 0..15 (taking it from where it was); one call moves it.
    void attach(BoardDevice& board, int base_index);
    void detach(BoardDevice& board);

    // From now on every access goes to `out`, one line each, identical consecutive lines folded
    // into one followed by " *N". finish_trace() writes the line still held and stops.
    void start_trace(std::ostream& out);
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
    BoardDevice* board_at(uint16_t port) const;
    void trace(TraceOp op, uint16_t port, uint16_t value) {
        if (trace_out_ != nullptr) record(TraceLine{op, port, value});
    }
    void record(TraceLine line);
    void write_held_line();

    bool interrupts_enabled_ = true;
    std::array<BoardDevice*, BOARD_BASES> boards_{};
    std::ostream* trace_out_ = nullptr;
    TraceLine held_{};
    uint64_t held_count_ = 0;
};

}  // namespace machine
