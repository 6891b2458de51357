// The BoardDriver's own state record and its register access; for the driver's files only.
#pragma once

#include <array>
#include <cstdint>

#include "board/board_driver.h"
#include "platform/platform.h"

namespace board {

struct BoardRect {
    uint16_t x0, y0, x1, y1;
};

struct BoardDriverState {
    uint16_t base_port = 0x00D0;  // 0 while detection has found no board
    uint16_t screen_width = 640;
    uint16_t screen_height = 400;
    BoardRect display_rect{0, 0, 639, 399};
    uint16_t line_limit = 808;  // most lines the board gave the current frame width
    uint16_t memory_width = 640;
    uint16_t memory_lines = 808;
    int16_t zoom_x = 1;
    int16_t zoom_y = 1;
    uint16_t origin_x = 0;
    uint16_t origin_y = 0;
    BoardRect window{0, 0, 639, 807};
    uint16_t cursor_x = 0;
    uint16_t cursor_y = 0;
    std::array<uint16_t, 16> cursor_words{0x0038};
    uint16_t display_mode = 0;
    uint16_t write_mode = 0;
};

extern BoardDriverState driver;

inline uint16_t in16(uint16_t reg) { return platform::in16(static_cast<uint16_t>(driver.base_port + reg)); }
inline uint16_t in16_while(uint16_t reg, uint16_t value, uint32_t most_reads) {
    return platform::in16_while(static_cast<uint16_t>(driver.base_port + reg), value, most_reads);
}
inline uint8_t in8(uint16_t reg) { return platform::in8(static_cast<uint16_t>(driver.base_port + reg)); }
inline void out16(uint16_t reg, uint16_t value) { platform::out16(static_cast<uint16_t>(driver.base_port + reg), value); }
inline void out8(uint16_t reg, uint8_t value) { platform::out8(static_cast<uint16_t>(driver.base_port + reg), value); }
inline void out_pixels24(uint16_t reg, const uint8_t* pixels, uint16_t count) {
    platform::out_pixels24(static_cast<uint16_t>(driver.base_port + reg), pixels, count);
}
inline void in_pixels24(uint16_t reg, uint8_t* pixels, uint16_t count) {
    platform::in_pixels24(static_cast<uint16_t>(driver.base_port + reg), pixels, count);
}
inline void out_indexed_bytes(uint16_t index_reg, uint16_t data_reg, const uint8_t* bytes, uint16_t count) {
    platform::out_indexed_bytes(static_cast<uint16_t>(driver.base_port + index_reg),
                                static_cast<uint16_t>(driver.base_port + data_reg), bytes, count);
}

// send_board_command with the parameter words given in place; the count is the command word's.
template <typename... Words>
int16_t send(uint16_t command_word, Words... words) {
    const std::array<uint16_t, sizeof...(Words)> parameters{static_cast<uint16_t>(words)...};
    return send_board_command(command_word, parameters.data());
}

}  // namespace board
