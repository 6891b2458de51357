#include "machine/port_bus.h"

#include <cstdio>
#include <utility>

#include "machine/board/board_device.h"

namespace machine {

BoardDevice* PortBus::board_at(uint16_t port) const {
    uint16_t low = port & 0xFF;
    if (port >= BOARD_BASES * 0x100 || low < BOARD_BLOCK_FIRST || low >= BOARD_BLOCK_END) return nullptr;
    return boards_[port >> 8];
}

uint8_t PortBus::routed_in8(uint16_t port) {
    uint8_t value = 0xFF;
    if (BoardDevice* board = board_at(port)) {
        close_stream();
        value = board->read8(static_cast<uint8_t>((port & 0xFF) - BOARD_BLOCK_FIRST));
        open_stream(*board);
    }
    trace(TraceOp::in8, port, value);
    return value;
}

uint16_t PortBus::routed_in16(uint16_t port) {
    uint16_t value = 0xFFFF;
    if (BoardDevice* board = board_at(port)) {
        close_stream();
        value = board->read16(static_cast<uint8_t>((port & 0xFF) - BOARD_BLOCK_FIRST));
        open_stream(*board);
    }
    trace(TraceOp::in16, port, value);
    return value;
}

void PortBus::routed_out8(uint16_t port, uint8_t value) {
    trace(TraceOp::out8, port, value);
    if (port == WAIT_PORT) ++wait_port_writes;
    if (BoardDevice* board = board_at(port)) {
        close_stream();
        board->write8(static_cast<uint8_t>((port & 0xFF) - BOARD_BLOCK_FIRST), value);
        open_stream(*board);
    }
}

void PortBus::routed_out16(uint16_t port, uint16_t value) {
    trace(TraceOp::out16, port, value);
    if (BoardDevice* board = board_at(port)) {
        close_stream();
        board->write16(static_cast<uint8_t>((port & 0xFF) - BOARD_BLOCK_FIRST), value);
        open_stream(*board);
    }
}

void PortBus::close_stream() {
    if (stream_.board == nullptr) return;
    stream_.board->close_stream(stream_);
    stream_.close();
}

void PortBus::open_stream(BoardDevice& board) {
    if (trace_out_ == nullptr) board.open_stream(stream_);
}

void PortBus::disable_interrupts() {
    trace(TraceOp::cli, 0, 0);
    interrupts_enabled_ = false;
}

void PortBus::enable_interrupts() {
    trace(TraceOp::sti, 0, 0);
    interrupts_enabled_ = true;
}

void PortBus::attach(BoardDevice& board, int base_index) {
    detach(board);
    int index = base_index & (BOARD_BASES - 1);
    boards_[static_cast<size_t>(index)] = &board;
    board.placed(this, index);
}

void PortBus::detach(BoardDevice& board) {
    if (stream_.board == &board) close_stream();
    for (BoardDevice*& slot : boards_)
        if (slot == &board) slot = nullptr;
    board.placed(nullptr, -1);
}

void PortBus::start_trace(TraceOutput output) {
    finish_trace();
    close_stream();
    trace_out_ = std::move(output);
    wait_port_ = BoardStream::NO_PORT;
}

void PortBus::finish_trace() {
    write_held_line();
    trace_out_ = nullptr;
    wait_port_ = WAIT_PORT;
}

void PortBus::record(TraceLine line) {
    if (held_count_ != 0 && line == held_) {
        ++held_count_;
        return;
    }
    write_held_line();
    held_ = line;
    held_count_ = 1;
}

void PortBus::write_held_line() {
    if (held_count_ == 0 || trace_out_ == nullptr) return;
    static constexpr const char* NAMES[] = {"in8", "in16", "out8", "out16", "cli", "sti"};
    char text[80];
    bool byte_value = held_.op == TraceOp::in8 || held_.op == TraceOp::out8;
    int length = held_.op == TraceOp::cli || held_.op == TraceOp::sti
                     ? std::snprintf(text, sizeof text, "%s", NAMES[static_cast<int>(held_.op)])
                     : std::snprintf(text, sizeof text, byte_value ? "%s 0x%04X 0x%02X" : "%s 0x%04X 0x%04X",
                                     NAMES[static_cast<int>(held_.op)], held_.port, held_.value);
    if (held_count_ > 1)
        length += std::snprintf(text + length, sizeof text - length, " *%llu", static_cast<unsigned long long>(held_count_));
    text[length++] = '\n';
    trace_out_({text, static_cast<size_t>(length)});
    held_count_ = 0;
}

}  // namespace machine
