// The drawing and display operations: each checks its arguments against the state record,
// records what it accepted (also when the send then fails) and sends one mailbox command.
#include <algorithm>

#include "board/board_driver_state.h"

namespace board {

namespace {

constexpr uint16_t STATUS_READS_AFTER_FRAME_SIZE = 100;

// The last of `count` status reads.
uint16_t settled_status(uint16_t count) {
    uint16_t status = 0;
    for (uint16_t i = 0; i < count; ++i) status = in16(REG_Y_STATUS);
    return status;
}

uint16_t frame_width_code() { return static_cast<uint16_t>(driver.memory_width / 128 - 2); }

// Into 0 .. size - 1; a negative value counts back from the end. The magnitude is divided as
// an unsigned 16-bit value. A size of 0 (a board that gave no lines) leaves 0.
uint16_t wrap_into(int16_t value, uint16_t size) {
    if (size == 0) return 0;
    if (value >= 0) return static_cast<uint16_t>(static_cast<uint16_t>(value) % size);
    auto back = static_cast<uint16_t>(static_cast<uint16_t>(-static_cast<int32_t>(value)) % size);
    return back == 0 ? 0 : static_cast<uint16_t>(size - back);
}

// Zoom factor -> SET_ZOOM code; -1 for a factor the board does not have.
int16_t zoom_code(int16_t factor) {
    switch (factor) {
    case -4: return 0;
    case -2: return 1;
    case 1: return 2;
    case 2: return 3;
    case 4: return 4;
    case 8: return 5;
    default: return -1;
    }
}

// The pair ordered, as unsigned values.
BoardRect ordered(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    BoardRect r{static_cast<uint16_t>(x0), static_cast<uint16_t>(y0), static_cast<uint16_t>(x1), static_cast<uint16_t>(y1)};
    if (r.x0 > r.x1) std::swap(r.x0, r.x1);
    if (r.y0 > r.y1) std::swap(r.y0, r.y1);
    return r;
}

}  // namespace

int16_t set_frame_width(int16_t width) {
    auto w = static_cast<uint16_t>(width);
    if (w < 256 || w > 2048 || w % 128 != 0) return BOARD_BAD_ARGUMENT;
    driver.memory_width = w;
    if (int16_t status = send(SET_FRAME_SIZE, frame_width_code(), 0xFFFF); status != BOARD_OK) return status;
    if (wait_board_ready(READY_ROUNDS) != BOARD_OK) return BOARD_TIMEOUT;
    driver.line_limit = driver.memory_lines = settled_status(STATUS_READS_AFTER_FRAME_SIZE);
    return set_window(0, 0, static_cast<int16_t>(driver.memory_width - 1), static_cast<int16_t>(driver.memory_lines - 1));
}

int16_t set_frame_height(int16_t lines) {
    auto h = static_cast<uint16_t>(lines);
    if (h < 8 || h > driver.line_limit || h % 8 != 0) return BOARD_BAD_ARGUMENT;
    driver.memory_lines = h;
    if (int16_t status = send(SET_FRAME_SIZE, frame_width_code(), h); status != BOARD_OK) return status;
    if (wait_board_ready(READY_ROUNDS) != BOARD_OK) return BOARD_TIMEOUT;
    if (settled_status(STATUS_READS_AFTER_FRAME_SIZE) != h) return BOARD_VERIFY_FAILED;
    return set_window(0, 0, static_cast<int16_t>(driver.memory_width - 1), static_cast<int16_t>(h - 1));
}

int16_t set_window(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    BoardRect w = ordered(x0, y0, x1, y1);
    if (w.x1 >= driver.memory_width || w.y1 >= driver.line_limit) return BOARD_BAD_ARGUMENT;
    driver.window = w;
    return send(SET_WINDOW, w.x0, w.y0, w.x1, w.y1);
}

int16_t set_origin(int16_t x, int16_t y) {
    driver.origin_x = wrap_into(x, driver.memory_width);
    driver.origin_y = wrap_into(y, driver.memory_lines);
    return send(SET_ORIGIN, driver.origin_x, driver.origin_y);
}

int16_t set_zoom(int16_t zoom_x, int16_t zoom_y) {
    int16_t code_x = zoom_code(zoom_x);
    int16_t code_y = zoom_code(zoom_y);
    if (code_x < 0 || code_y < 0) return BOARD_BAD_ARGUMENT;
    driver.zoom_x = zoom_x;
    driver.zoom_y = zoom_y;
    return send(SET_ZOOM, code_x, code_y);
}

int16_t set_display_rect(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    BoardRect r = ordered(x0, y0, x1, y1);
    if (r.x1 >= driver.screen_width || r.y1 >= driver.screen_height) return BOARD_BAD_ARGUMENT;
    driver.display_rect = r;
    return send(SET_DISPLAY_RECT, r.x0, r.y0, r.x1, r.y1);
}

int16_t set_display_mode(int16_t mode) {
    if (static_cast<uint16_t>(mode) > 3) return BOARD_BAD_ARGUMENT;
    driver.display_mode = static_cast<uint16_t>(mode);
    return send(SET_DISPLAY_MODE, mode);
}

int16_t set_write_mode(int16_t mode) {
    if (static_cast<uint16_t>(mode) > 2) return BOARD_BAD_ARGUMENT;
    driver.write_mode = static_cast<uint16_t>(mode);
    return send(SET_WRITE_MODE, mode);
}

int16_t select_cursor(int16_t slot, int16_t attribute) {
    auto p = static_cast<uint16_t>(slot);
    auto a = static_cast<uint16_t>(attribute);
    if (p > 15 || a > 3) return BOARD_BAD_ARGUMENT;
    return send(SELECT_CURSOR, a * 256 + p, driver.cursor_words[p]);
}

int16_t set_cursor_position(int16_t x, int16_t y) {
    if (static_cast<uint16_t>(x) >= driver.screen_width) return BOARD_BAD_ARGUMENT;
    driver.cursor_x = static_cast<uint16_t>(x);
    if (static_cast<uint16_t>(y) >= driver.screen_height) return BOARD_BAD_ARGUMENT;
    driver.cursor_y = static_cast<uint16_t>(y);
    return send(SET_CURSOR_POSITION, x, y);
}

int16_t load_cursor_pattern(const CursorPattern* pattern, int16_t slot) {
    constexpr uint16_t OPEN = 0;
    constexpr uint16_t TAKE = 0x4454;
    auto n = static_cast<uint16_t>(slot);
    if (n > 15) return BOARD_BAD_ARGUMENT;
    if (int16_t status = send(CURSOR_PATTERN_ACCESS, OPEN); status != BOARD_OK) return status;
    if (wait_board_ready(READY_ROUNDS) != BOARD_OK) return BOARD_TIMEOUT;
    out16(REG_Y_STATUS, in16(REG_Y_STATUS));

    const uint8_t* bytes = pattern->bytes;
    auto stage = [](uint16_t address, uint8_t value) {
        out16(REG_X, address);
        out8(REG_BYTE_DATA, value);
    };
    stage(0, static_cast<uint8_t>(n));
    stage(2, bytes[0]);
    stage(1, bytes[1]);
    for (uint16_t address = 3; address < 16; ++address) stage(address, 0);
    driver.cursor_words[n] = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
    // Four 2-bit pixels to a byte, the leftmost in the lowest bits: each pixel is the upper
    // two bits of its nibble.
    for (uint16_t row = 0; row < 32; ++row) {
        for (uint16_t j = 0; j < 8; ++j) {
            uint8_t s0 = bytes[16 + 32 * row + 2 * j];
            uint8_t s1 = bytes[16 + 32 * row + 2 * j + 1];
            auto packed = static_cast<uint8_t>((s0 >> 6 & 0x03) | (s0 & 0x0C) | (s1 >> 2 & 0x30) | (s1 << 4 & 0xC0));
            stage(static_cast<uint16_t>(16 + 8 * row + j), packed);
        }
    }
    return send(CURSOR_PATTERN_ACCESS, TAKE);
}

int16_t fill_rect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t c0, int16_t c1, int16_t c2) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    auto wx0 = static_cast<int16_t>(driver.window.x0);
    auto wy0 = static_cast<int16_t>(driver.window.y0);
    auto wx1 = static_cast<int16_t>(driver.window.x1);
    auto wy1 = static_cast<int16_t>(driver.window.y1);
    if (x0 > wx1 || x1 < wx0 || y0 > wy1 || y1 < wy0) return BOARD_CLIPPED;
    bool clipped = x0 < wx0 || y0 < wy0 || x1 > wx1 || y1 > wy1;
    x0 = std::max(x0, wx0);
    y0 = std::max(y0, wy0);
    x1 = std::min(x1, wx1);
    y1 = std::min(y1, wy1);
    auto colour_ok = [](int16_t c) { return c >= 0 && c <= 255; };
    if (!colour_ok(c0) || !colour_ok(c1) || !colour_ok(c2)) return BOARD_BAD_ARGUMENT;
    if (send(FILL_RECT, x0, y0, x1, y1, c0, c1, c2) != BOARD_OK) return BOARD_TIMEOUT;
    return clipped ? BOARD_CLIPPED : BOARD_OK;
}

int16_t reset_board() {
    if (wait_board_ready(READY_ROUNDS) != BOARD_OK) return BOARD_TIMEOUT;
    out16(REG_COMMAND, LOADER_RESET);
    if (wait_board_ready(READY_ROUNDS) != BOARD_OK) return BOARD_TIMEOUT;
    out8(REG_CONTROL, static_cast<uint8_t>(~in8(REG_CONTROL)));
    return BOARD_OK;
}

void clear_width_and_control() {
    out8(REG_WIDTH, 0);
    out8(REG_CONTROL, 0);
}

void wait_while_busy() {
    while (in16(REG_Y_STATUS) == BUSY_STATUS) {
    }
}

}  // namespace board
