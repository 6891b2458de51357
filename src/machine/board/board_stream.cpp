// What the port bus may run on its own: status reads in either regime, unless the board is
// stuck or counting down to its identification answer; the register words that only set a
// register; a command word with parameters to come, while the mailbox is empty; the staged
// bytes of an open loader record; a pixel row of a 24-bit write or read (unless the row's first
// pixel has shown four bytes), as far as the pixels stay inside the window (a write) or the
// frame (a read), the row's end included when it lies there; and direct pixel writes while no
// transfer is open. The accesses of every other state come to the board, which checks them one
// by one.
#include <algorithm>

#include "machine/board/board_device.h"
#include "machine/board/board_protocol.h"
#include "machine/port_bus.h"

namespace machine {

using namespace board_protocol;

namespace {

// Of the positions first to last (inclusive, clipped to below `size`), how many there are.
uint32_t span(uint32_t first, uint32_t last, uint32_t size) {
    last = std::min(last, size - 1);
    return first <= last ? last - first + 1 : 0;
}

}  // namespace

void BoardDevice::open_stream(BoardStream& s) {
    if (base_index_ < 0) return;
    s.board = this;
    if (identify_countdown_ == 0 && !stuck()) {
        s.status_port = PortBus::board_port(base_index_, REG_Y_STATUS);
        s.busy_reads = busy_reads_;
        s.status = status_value_;
    }
    const bool plain_words = unlock_step_ == 0;
    if (plain_words) {
        s.column_port = PortBus::board_port(base_index_, REG_X);
        s.column = x_;
        s.width_port = PortBus::board_port(base_index_, REG_WIDTH);
        s.width = width_;
    }
    // The command word must find the firmware ready and the mailbox empty; with the hang
    // setting, the word that reaches its count must come to the board.
    if (regime_ == Regime::firmware && plain_words && s.status_port != BoardStream::NO_PORT && !mailbox_.waiting &&
        settings.hang_after_words == 0) {
        s.command_port = PortBus::board_port(base_index_, REG_COMMAND);
        s.parameter_counts = PARAMETER_COUNTS.data();
        s.busy_after_command = BUSY_READS;
        s.command_taken = false;
    }
    if (regime_ == Regime::loader) {
        if (!plain_words || !record_open_) return;
        s.staging_port = PortBus::board_port(base_index_, REG_BYTE_DATA);
        s.staging = staging_.data();
        s.bytes_staged = bytes_staged_;
        return;
    }
    const bool line_word = plain_words && cursor_staging_ != CursorStaging::opened;
    if (line_word) {
        s.line_port = PortBus::board_port(base_index_, REG_Y_STATUS);
        s.line = y_;
    }
    const Transfer& t = transfer_;
    const auto& w = display_.window;
    const uint32_t frame_width = display_.frame_width;
    // The first pixel stored into a frame never written goes to the board, which takes the frame
    // as touched from then on (a black fill may skip it until then).
    const bool frame_written = !memory_.frame_untouched();
    if (t.kind == TransferKind::none) {
        if (!line_word || display_.write_mode == BYTE_WRITE_MODE || !frame_written) return;
        s.red_port = PortBus::board_port(base_index_, REG_DATA);
        s.colour_port = s.red_port + direct_stage_;
        s.red_green = direct_rg_;
        s.frame = memory_.frame_to_write();
        s.line_bytes = frame_width * 3;
        s.first_column_stored = w[0];
        s.columns_stored = span(w[0], w[2], frame_width);
        s.first_line_stored = w[1];
        s.lines_stored = span(w[1], w[3], display_.frame_lines);
        return;
    }
    const bool writing = t.kind == TransferKind::write_pixels;
    if ((!writing && t.kind != TransferKind::read_pixels) || (writing && (!plain_words || !frame_written)) ||
        !t.row_open || t.size == PixelSize::bytes4 || t.second_half || s.status_port == BoardStream::NO_PORT ||
        t.column >= t.width)
        return;
    const uint32_t x = uint32_t{t.x} + t.column;
    const uint32_t y = uint32_t{t.y} + t.row;
    const bool line_inside = writing ? y >= w[1] && y <= w[3] && y < display_.frame_lines : y < display_.frame_lines;
    const uint32_t inside = writing ? (x >= w[0] ? span(x, w[2], frame_width) : 0) : span(x, frame_width - 1, frame_width);
    const uint32_t left_in_row = t.width - t.column;
    const uint32_t columns = std::min<uint32_t>(line_inside ? inside : 0, left_in_row);
    if (columns == 0) return;
    s.ends_row = columns == left_in_row;
    s.row_ended = false;
    s.busy_after_row = BUSY_READS;
    // A read only reads through the stream's pointer.
    uint8_t* frame = writing ? memory_.frame_to_write() : const_cast<uint8_t*>(memory_.frame());
    uint8_t* first = frame + (y * frame_width + x) * 3;
    s.first_column = t.column;
    s.start = s.next = first;
    s.end = first + 3 * columns;
    (writing ? s.write_word_port : s.read_word_port) = PortBus::board_port(base_index_, REG_DATA);
}

void BoardDevice::close_stream(const BoardStream& s) {
    // Before the busy reads: the stream has counted those after the command word already.
    if (s.command_taken) mailbox_word(s.command);
    if (s.status_port != BoardStream::NO_PORT) busy_reads_ = s.busy_reads;
    if (s.column_port != BoardStream::NO_PORT) {
        x_ = s.column;
        width_ = s.width;
    }
    if (s.line_port != BoardStream::NO_PORT) y_ = s.line;
    if (s.staging_port != BoardStream::NO_PORT) bytes_staged_ = s.bytes_staged;
    if (s.colour_port != BoardStream::NO_PORT) {
        direct_stage_ = static_cast<uint8_t>(s.colour_port - s.red_port);
        direct_rg_ = s.red_green;
    }
    if (s.start == nullptr) return;
    Transfer& t = transfer_;
    t.column = static_cast<uint16_t>(s.first_column + (s.next - s.start) / 3);
    if (s.next != s.start) t.size = PixelSize::bytes3;  // a whole pixel of a word and a byte
    if (s.row_ended) {
        // What pixel_done does at the end of a row; the stream has counted the busy reads.
        t.column = 0;
        ++t.row;
    }
    if (s.write_byte_port != BoardStream::NO_PORT) {
        t.pixel = {static_cast<uint8_t>(s.word), static_cast<uint8_t>(s.word >> 8), 0};
        t.second_half = true;
    } else if (s.read_byte_port != BoardStream::NO_PORT) {
        std::copy_n(s.next, 3, t.pixel.begin());
        t.second_half = true;
    }
}

}  // namespace machine
