// The Chromaplane's side of its port protocol: register offsets from the base port, loader
// command words and the firmware's mailbox commands. Used by the board device's files only.
#pragma once

#include <array>
#include <cstdint>

namespace machine::board_protocol {

// Status word, REG_Y_STATUS read:
//    15 14 13 12 11 10  9  8  7  6  5  4  3  2  1  0
//   [ 1  1  1  1  1  1  1  1  1  1  1  1  1  1  1  1 ]  busy (BUSY_READS reads after a command)
//   [              lines of the frame               ]  ready after SET_FRAME_SIZE
//   [ 0  0  0  0  0  0  0  0  0  0  0  0  0  1  1  0 ]  ready after a row of a byte read (6)
//   [         (any)         | 0  1  0  1  0  1  0  0 ]  ready after RELOCATE_BOARD (54h)
//   [ 0  1  0  0  1  1  1  0 | 0  0  0  0 |  index k  ]  the second identification (4E00h + k)
//
// Command word, REG_COMMAND write:
//    15                     8  7                     0
//   [ parameter words to come | command number        ]  mailbox: SET_WINDOW is 0411h
//   [ 0  0  0  0  0  0  0  0 | FCh reset, FEh start   ]  loader; FFh store takes 2 (02FFh)
//
// Control byte, REG_CONTROL read and write:
//     7  6  5  4  3  2  1  0
//   [ c  c  c  c  c  c  c  c ]  kept as written, no bit with a meaning of its own: writing back
//                               the byte read is the unlock sequence's first step, the driver's
//                               reset writes its complement, and a run in exit mode 0 ends
//                               with 0 here.
enum Register : uint8_t {
    REG_WIDTH = 0x00,      // w: pixels per row of a transfer
    REG_START = 0x02,      // w: 1 starts the data phase (a row of a byte read)
    REG_X = 0x04,          // w: column; staging address in the loader and the cursor upload
    REG_Y_STATUS = 0x06,   // w: line; 808 opens a firmware record.  r: status, 0xFFFF busy
    REG_DATA = 0x08,       // w/r: pixel words and bytes; staging words; red of a direct write
    REG_DATA_G = 0x09,     // b: green of a direct write
    REG_DATA_B = 0x0A,     // b: blue of a direct write, which stores the pixel
    REG_BYTE_DATA = 0x0B,  // b: byte transfers; the staged byte
    REG_COMMAND = 0x0C,    // w: command word, bits 15-8 parameter count, bits 7-0 number
    REG_PARAM = 0x0E,      // w: parameter words; b: unlock bytes.  r: identification word
    REG_CONTROL = 0x1E,    // b: control byte
    REG_ID = 0x1F,         // r: identification byte
};

constexpr uint16_t LOADER_RESET = 0x00FC;
constexpr uint16_t LOADER_STORE = 0x02FF;
constexpr uint16_t LOADER_START = 0x00FE;
constexpr uint16_t RECORD_MARK = 808;      // REG_Y_STATUS in the loader: a record's bytes follow
constexpr uint16_t UNLOCK_XY = 400;        // REG_X and REG_Y_STATUS in the unlock sequence
constexpr std::array<uint8_t, 3> UNLOCK_BYTES{0x45, 0x4E, 0x48};

enum Command : uint8_t {
    RELOCATE_BOARD = 0x01,
    SET_FRAME_SIZE = 0x02,
    SET_DISPLAY_MODE = 0x03,
    SET_ORIGIN = 0x04,
    SET_ZOOM = 0x05,
    SET_DISPLAY_RECT = 0x06,
    SET_CURSOR_POSITION = 0x07,
    CURSOR_PATTERN_ACCESS = 0x08,
    SELECT_CURSOR = 0x09,
    SET_WRITE_MODE = 0x0D,
    TRANSFER_CONTROL = 0x0F,
    SET_WINDOW = 0x11,
    FILL_RECT = 0x34,
};

// Parameter words each command takes; 0 for a number the firmware does not know.
constexpr std::array<uint8_t, 256> PARAMETER_COUNTS = [] {
    std::array<uint8_t, 256> counts{};
    counts[RELOCATE_BOARD] = 1;
    counts[SET_FRAME_SIZE] = 2;
    counts[SET_DISPLAY_MODE] = 1;
    counts[SET_ORIGIN] = 2;
    counts[SET_ZOOM] = 2;
    counts[SET_DISPLAY_RECT] = 4;
    counts[SET_CURSOR_POSITION] = 2;
    counts[CURSOR_PATTERN_ACCESS] = 1;
    counts[SELECT_CURSOR] = 2;
    counts[SET_WRITE_MODE] = 1;
    counts[TRANSFER_CONTROL] = 1;
    counts[SET_WINDOW] = 4;
    counts[FILL_RECT] = 7;
    return counts;
}();

constexpr uint16_t RELOCATE_CONFIRM = 0x4348;
constexpr uint16_t RELOCATE_ACKNOWLEDGE = 0x0054;
constexpr uint16_t CURSOR_OPEN = 0;
constexpr uint16_t CURSOR_TAKE = 0x4454;
constexpr uint16_t TRANSFER_READ = 0;
constexpr uint16_t TRANSFER_WRITE = 1;
constexpr uint16_t TRANSFER_BYTE_READ = 4;
constexpr uint16_t TRANSFER_BYTE_WRITE = 5;
constexpr uint16_t TRANSFER_CLOSE = 255;
constexpr uint16_t BYTE_ROW_DELIVERED = 6;  // status after a row of a byte read
constexpr uint16_t BYTE_WRITE_MODE = 2;     // the write mode in which byte transfers write

// Frame lines for a width: as many 8-line groups as the memory holds.
constexpr uint16_t lines_for_width(uint32_t width, uint32_t memory_pixels) {
    return static_cast<uint16_t>(memory_pixels / width / 8 * 8);
}

}  // namespace machine::board_protocol
