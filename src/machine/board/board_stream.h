// The steady part of the board's data phases, run by the port bus without calling the board:
// the pixels of a row of a 24-bit write or read, the direct pixel writes, the loader's staged
// bytes, the words that only set a register, the command word that opens the mailbox, and the
// status reads of the ready polls. After every access the bus hands to the board, the board
// opens in it what its state lets the next accesses do (BoardDevice::open_stream); before the
// next such access it takes it back (BoardDevice::close_stream) with everything the stream did,
// and the stream is closed with close(): a part whose port is NO_PORT (or, for a row, whose
// `start` is null) is not open, and open_stream sets every field of a part it opens. An access
// the stream does not take goes to the board, which checks it in full; so a stream holds only
// accesses the board's protocol allows, each doing exactly what the board would do with it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace machine {

class BoardDevice;

struct BoardStream {
    static constexpr uint32_t NO_PORT = 0x10000;  // equal to no 16-bit port

    BoardDevice* board = nullptr;  // whose stream is open; nullptr when none is

    // A row of a transfer: a word and then a byte at the data port for each pixel, from `next`
    // up to `end` in frame memory. A write keeps the word of the pixel under way in `word`
    // and stores the pixel with its byte. `start` and `first_column` are where the run began.
    // A row opens with the status reads, perhaps while the board is still busy: its first
    // pixel waits for them to have counted the busy reads down. When `end` is the end of the
    // row, its last pixel ends the row as the board would: busy for `busy_after_row` status
    // reads, and `row_ended` set.
    uint32_t write_word_port = NO_PORT;
    uint32_t write_byte_port = NO_PORT;
    uint32_t read_word_port = NO_PORT;
    uint32_t read_byte_port = NO_PORT;
    uint16_t word = 0;
    uint16_t first_column = 0;
    uint8_t* start = nullptr;
    uint8_t* next = nullptr;
    uint8_t* end = nullptr;
    bool ends_row = false;
    bool row_ended = false;
    uint32_t busy_after_row = 0;

    // The registers that a word only sets while no unlock sequence is under way: REG_X (the
    // column of direct pixel writes and transfers, the staging address in the loader),
    // REG_WIDTH, and in the firmware REG_Y_STATUS (the line) unless a cursor upload waits for
    // its handshake there. column_port and width_port open together.
    uint32_t column_port = NO_PORT;
    uint32_t width_port = NO_PORT;
    uint32_t line_port = NO_PORT;
    uint16_t column = 0;
    uint16_t width = 0;
    uint16_t line = 0;

    // Direct pixel writes: red, green and blue bytes at REG_DATA, REG_DATA_G, REG_DATA_B
    // (colour_port is the one due; colour_port - red_port the stage). Blue stores the pixel
    // when column and line lie inside the window and the frame: columns first_column_stored
    // to + columns_stored, lines first_line_stored to + lines_stored.
    uint32_t colour_port = NO_PORT;
    uint32_t red_port = NO_PORT;
    std::array<uint8_t, 2> red_green{};
    uint8_t* frame = nullptr;
    uint32_t line_bytes = 0;  // frame width x 3
    uint32_t first_column_stored = 0, columns_stored = 0;
    uint32_t first_line_stored = 0, lines_stored = 0;

    // A command word at REG_COMMAND that opens the mailbox for its parameters: one whose count
    // `parameter_counts` gives for its number, not 0 (a command without parameters runs at
    // once). The stream keeps it in `command` for the board, and the board busy for
    // `busy_after_command` status reads. Open only while the board is ready for a command
    // word and nothing waits in its mailbox; one word at most.
    uint32_t command_port = NO_PORT;
    const uint8_t* parameter_counts = nullptr;
    uint32_t busy_after_command = 0;
    bool command_taken = false;
    uint16_t command = 0;

    // Status reads: BUSY for the first busy_reads of them, then `status`. Open only while
    // nothing but a status read's count changes what a status read answers.
    static constexpr uint16_t BUSY_STATUS = 0xFFFF;
    uint32_t status_port = NO_PORT;
    uint32_t busy_reads = 0;
    uint16_t status = 0;

    // The loader's open record: a byte at REG_BYTE_DATA goes to staging[column] when the
    // column is one of a record's RECORD_BYTES.
    static constexpr uint32_t RECORD_BYTES = 256;
    uint32_t staging_port = NO_PORT;
    uint8_t* staging = nullptr;
    uint16_t bytes_staged = 0;

    void close() {
        board = nullptr;
        write_word_port = write_byte_port = read_word_port = read_byte_port = NO_PORT;
        start = nullptr;
        column_port = width_port = line_port = colour_port = status_port = staging_port = command_port = NO_PORT;
        command_taken = false;
    }

    // Each takes the access, and then returns true, when it is the stream's.
    bool out16(uint32_t port, uint16_t value) {
        if (port == write_word_port && busy_reads == 0) {
            word = value;
            write_word_port = NO_PORT;
            write_byte_port = port;
            return true;
        }
        if (port == column_port) {
            column = value;
            return true;
        }
        if (port == line_port) {
            line = value;
            return true;
        }
        if (port == width_port) {
            width = value;
            return true;
        }
        return port == command_port && take_command(value);
    }

    // Out of line: the accesses above stay small enough to inline at every port access.
    [[gnu::noinline]] bool take_command(uint16_t value) {
        const uint8_t count = static_cast<uint8_t>(value >> 8);
        if (busy_reads != 0 || count == 0 || count != parameter_counts[value & 0xFF]) return false;
        command = value;
        command_taken = true;
        command_port = NO_PORT;
        busy_reads = busy_after_command;
        return true;
    }

    bool out8(uint32_t port, uint8_t value) {
        if (port == write_byte_port) {
            // Locals: a store through a byte pointer could otherwise be any of the fields.
            uint8_t* pixel = next;
            const uint16_t red_green_word = word;
            next = pixel + 3;
            write_byte_port = NO_PORT;
            write_word_port = pixel + 3 != end ? port : NO_PORT;
            pixel[0] = static_cast<uint8_t>(red_green_word);
            pixel[1] = static_cast<uint8_t>(red_green_word >> 8);
            pixel[2] = value;
            if (pixel + 3 == end) end_row();
            return true;
        }
        if (port == colour_port) {
            const uint32_t stage = port - red_port;
            if (stage < 2) {
                red_green[stage] = value;
                colour_port = port + 1;
                return true;
            }
            colour_port = red_port;
            if (column - first_column_stored < columns_stored && line - first_line_stored < lines_stored) {
                uint8_t* pixel = frame + line * line_bytes + column * 3u;
                pixel[0] = red_green[0];
                pixel[1] = red_green[1];
                pixel[2] = value;
            }
            return true;
        }
        if (port == staging_port && column < RECORD_BYTES) {
            staging[column] = value;
            ++bytes_staged;
            return true;
        }
        return false;
    }

    // The first of `count` pixels, each a word and a byte, in one copy: as many as the row holds
    // when the word of a pixel is due at `port`, else none. Returns how many it took.
    uint32_t out_pixels24(uint32_t port, const uint8_t* pixels, uint32_t count) {
        if (port != write_word_port || busy_reads != 0) return 0;
        const uint32_t bytes = 3 * std::min<uint32_t>(count, static_cast<uint32_t>(end - next) / 3);
        if (bytes == 0) return 0;
        std::memcpy(next, pixels, bytes);
        next += bytes;
        write_word_port = next != end ? port : NO_PORT;
        if (next == end) end_row();
        return bytes / 3;
    }

    uint32_t in_pixels24(uint32_t port, uint8_t* pixels, uint32_t count) {
        if (port != read_word_port || busy_reads != 0) return 0;
        const uint32_t bytes = 3 * std::min<uint32_t>(count, static_cast<uint32_t>(end - next) / 3);
        std::memcpy(pixels, next, bytes);
        next += bytes;
        read_word_port = next != end ? port : NO_PORT;
        if (next == end) end_row();
        return bytes / 3;
    }

    // The first of `count` bytes, each written to `data_port` after its index to `index_port`, in
    // one copy: as many as a record holds when the stream stages at those ports, else none.
    // Returns how many it took.
    uint32_t out_indexed_bytes(uint32_t index_port, uint32_t data_port, const uint8_t* bytes, uint32_t count) {
        if (index_port != column_port || data_port != staging_port) return 0;
        const uint32_t taken = std::min(count, RECORD_BYTES);
        if (taken == 0) return 0;
        std::memcpy(staging, bytes, taken);
        bytes_staged = static_cast<uint16_t>(bytes_staged + taken);
        column = static_cast<uint16_t>(taken - 1);
        return taken;
    }

    bool in16(uint32_t port, uint16_t& value) {
        if (port == status_port) {
            value = busy_reads != 0 ? BUSY_STATUS : status;
            busy_reads -= busy_reads != 0;
            return true;
        }
        if (port != read_word_port || busy_reads != 0) return false;
        value = static_cast<uint16_t>(next[0] | next[1] << 8);
        read_word_port = NO_PORT;
        read_byte_port = port;
        return true;
    }

    // Status reads at `port` while they answer `value`, `most_reads` at the most: how many it
    // took (none when the port is not the stream's), the last word read in `last`.
    uint32_t in16_while(uint32_t port, uint16_t value, uint32_t most_reads, uint16_t& last) {
        if (port != status_port || most_reads == 0) return 0;
        uint32_t reads = 0;
        if (busy_reads != 0) {
            last = BUSY_STATUS;
            reads = value == BUSY_STATUS ? std::min(busy_reads, most_reads) : 1;
            busy_reads -= reads;
            if (value != BUSY_STATUS || reads == most_reads) return reads;
        }
        last = status;
        return status == value ? most_reads : reads + 1;
    }

    bool in8(uint32_t port, uint8_t& value) {
        if (port != read_byte_port) return false;
        const uint8_t* pixel = next;
        next = next + 3;
        read_byte_port = NO_PORT;
        read_word_port = pixel + 3 != end ? port : NO_PORT;
        value = pixel[2];
        if (pixel + 3 == end) end_row();
        return true;
    }

    // After the last pixel of the run: when it was the row's, the row is over.
    void end_row() {
        if (!ends_row) return;
        row_ended = true;
        busy_reads = busy_after_row;
    }
};

}  // namespace machine
