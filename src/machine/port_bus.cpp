#include "machine/port_bus.h"

#include <cstdio>
#include <ostream>

#include "machine/board_device.h"

namespace machine {

namespace {

constexpr uint16_t WAIT_PORT = 0x5F;
constexpr uint16_t BOARD_BLOCK_FIRST = 0xD0;  // a board's 32 registers: 0x?D0 to 0x?EF
constexpr uint16_t BOARD_BLOCK_END = 0xF0;

}  // namespace

BoardDevice* PortBus::board_at(uint16_t port) const {
    uint16_t low = port & 0xFF;
    if (port >= BOARD_BASES * 0x100 || low < BOARD_BLOCK_FIRST || low >= BOARD_BLOCK_END) return nullptr;
    return boards_[port >> 8];
}

uint8_t PortBus::in8(uint16_t port) {
    BoardDevice* board = board_at(port);
    uint8_t value = board != nullptr ? board->read8((port & 0xFF) - BOARD_BLOCK_FIRST) : 0xFF;
    trace(TraceOp::in8, port, value);
    return value;
}

uint16_t PortBus::in16(uint16_t port) {
    BoardDevice* board = board_at(port);
    uint16_t value = board != nullptr ? board->read16((port & 0xFF) - BOARD_BLOCK_FIRST) : 0xFFFF;
    trace(TraceOp::in16, port, value);
    return value;
}

void PortBus::out8(uint16_t port, uint8_t value) {
    trace(TraceOp::out8, port, value);
    if (port == WAIT_PORT) ++wait_port_writes;
    if (BoardDevice* board = board_at(port)) board->write8((port & 0xFF) - BOARD_BLOCK_FIRST, value);
}

void PortBus::out16(uint16_t port, uint16_t value) {
    trace(TraceOp::out16, port, value);
    if (BoardDevice* board = board_at(port)) board->write16((port & 0xFF) - BOARD_BLOCK_FIRST, value);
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
    for (BoardDevice*& slot : boards_)
        if (slot == &board) slot = nullptr;
    board.placed(nullptr, -1);
}

void PortBus::start_trace(std::ostream& out) {
    finish_trace();
    trace_out_ = &out;
}

void PortBus::finish_trace() {
    write_held_line();
    trace_out_ = nullptr;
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
    char text[64];
    bool byte_value = held_.op == TraceOp::in8 || held_.op == TraceOp::out8;
    int length = held_.op == TraceOp::cli || held_.op == TraceOp::sti
                     ? std::snprintf(text, sizeof text, "%s", NAMES[static_cast<int>(held_.op)])
                     : std::snprintf(text, sizeof text, byte_value ? "%s 0x%04X 0x%02X" : "%s 0x%04X 0x%04X",
                                     NAMES[static_cast<int>(held_.op)], held_.port, held_.value);
    trace_out_->write(text, length);
    if (held_count_ > 1) *trace_out_ << " *" << held_count_;
    *trace_out_ << '\n';
    held_count_ = 0;
}

}  // namespace machine
