// The BoardDriver: everything the program does with the Chromaplane board goes through these
// operations (port protocol, detection and upload, drawing and display operations).
#pragma once

#include <cstdint>

namespace board {

// Status codes of every operation.
constexpr int16_t BOARD_OK = 0;
constexpr int16_t BOARD_BAD_ARGUMENT = -1;
constexpr int16_t BOARD_NOT_FOUND = -2;
constexpr int16_t BOARD_TIMEOUT = -3;
constexpr int16_t BOARD_VERIFY_FAILED = -4;
constexpr int16_t BOARD_CLIPPED = -5;

// Register offsets from the base port.
constexpr uint16_t REG_WIDTH = 0x00;
constexpr uint16_t REG_START = 0x02;
constexpr uint16_t REG_X = 0x04;
constexpr uint16_t REG_Y_STATUS = 0x06;
constexpr uint16_t REG_DATA = 0x08;
constexpr uint16_t REG_DATA_G = 0x09;
constexpr uint16_t REG_DATA_B = 0x0A;
constexpr uint16_t REG_BYTE_DATA = 0x0B;
constexpr uint16_t REG_COMMAND = 0x0C;
constexpr uint16_t REG_PARAM = 0x0E;
constexpr uint16_t REG_CONTROL = 0x1E;
constexpr uint16_t REG_ID = 0x1F;

constexpr uint16_t BUSY_STATUS = 0xFFFF;
constexpr int16_t READY_ROUNDS = 300;

// Mailbox command words: the parameter count in the high byte, the command number in the low.
constexpr uint16_t RELOCATE_BOARD = 0x0101;
constexpr uint16_t SET_FRAME_SIZE = 0x0202;
constexpr uint16_t SET_DISPLAY_MODE = 0x0103;
constexpr uint16_t SET_ORIGIN = 0x0204;
constexpr uint16_t SET_ZOOM = 0x0205;
constexpr uint16_t SET_DISPLAY_RECT = 0x0406;
constexpr uint16_t SET_CURSOR_POSITION = 0x0207;
constexpr uint16_t CURSOR_PATTERN_ACCESS = 0x0108;
constexpr uint16_t SELECT_CURSOR = 0x0209;
constexpr uint16_t SET_WRITE_MODE = 0x010D;
constexpr uint16_t TRANSFER_CONTROL = 0x010F;
constexpr uint16_t SET_WINDOW = 0x0411;
constexpr uint16_t FILL_RECT = 0x0734;

// Loader commands, written straight to REG_COMMAND.
constexpr uint16_t LOADER_RESET = 0x00FC;
constexpr uint16_t LOADER_STORE = 0x02FF;
constexpr uint16_t LOADER_START = 0x00FE;

constexpr int16_t PIXEL_FORMAT_24 = 0;
constexpr int16_t PIXEL_FORMAT_32 = 1;
constexpr int16_t PIXEL_FORMAT_8 = 2;

// A cursor pattern record of 1,040 bytes: header bytes h0 and h1 (the header word is
// h0 x 256 + h1), 14 unused, then 32 rows of 32 bytes, two 4-bit pixels to a byte, high nibble
// first; of each row the first 16 bytes count, of each pixel its upper two bits.
struct CursorPattern {
    uint8_t bytes[1040];
};

// The built-in arrow, loaded into slot 0 at start-up.
extern const CursorPattern ARROW_CURSOR;

// Port protocol.
int16_t wait_board_ready(int16_t rounds);
int16_t wait_board_status(int16_t rounds);
int16_t send_board_command(uint16_t command_word, const uint16_t* parameters);

// Detection and firmware upload.
int16_t init_board(int16_t requested_port);
int16_t boot_board(int16_t requested_port, const uint8_t* image, uint16_t length);

// Operations.
int16_t set_frame_width(int16_t width);
int16_t set_frame_height(int16_t lines);
int16_t set_window(int16_t x0, int16_t y0, int16_t x1, int16_t y1);
int16_t set_origin(int16_t x, int16_t y);
int16_t set_zoom(int16_t zoom_x, int16_t zoom_y);
int16_t set_display_rect(int16_t x0, int16_t y0, int16_t x1, int16_t y1);
int16_t set_display_mode(int16_t mode);
int16_t set_write_mode(int16_t mode);
int16_t select_cursor(int16_t slot, int16_t attribute);
int16_t set_cursor_position(int16_t x, int16_t y);
int16_t load_cursor_pattern(const CursorPattern* pattern, int16_t slot);
int16_t fill_rect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t c0, int16_t c1, int16_t c2);
int16_t write_rect(const uint8_t* pixels, int16_t x, int16_t y, int16_t width, int16_t rows, int16_t format);
int16_t read_rect(uint8_t* buffer, int16_t x, int16_t y, int16_t width, int16_t rows, int16_t format);
int16_t transfer_control(int16_t value);
int16_t reset_board();
// The width and control registers to 0, as the PC-98 had them before the board was used.
void clear_width_and_control();
// Until the status register stops reading busy, without a limit (the wait after a fill).
void wait_while_busy();

// The base port found by detection, for the direct pixel write (board/direct_pixels.h).
uint16_t board_base_port();

// The driver's state record back to its initial values (a new run).
void reset_board_driver();

}  // namespace board
