// The board's direct pixel write, the one register access made outside a command: block mode
// draws its pixels one by one at the detected base. Inline, so that the four port accesses of a
// pixel inline too (under LTO, across the platform seam).
#pragma once

#include <cstdint>

#include "board/board_driver.h"
#include "platform/platform.h"

namespace board {

class DirectPixels {
public:
    DirectPixels() : base_(board_base_port()) {}

    // The frame line the following pixels go to.
    void select_line(uint16_t line) const { platform::out16(static_cast<uint16_t>(base_ + REG_Y_STATUS), line); }
    // The column, then red, green and blue.
    [[gnu::flatten]] void write(uint16_t column, const uint8_t* rgb) const {
        platform::out16(static_cast<uint16_t>(base_ + REG_X), column);
        platform::out8(static_cast<uint16_t>(base_ + REG_DATA), rgb[0]);
        platform::out8(static_cast<uint16_t>(base_ + REG_DATA_G), rgb[1]);
        platform::out8(static_cast<uint16_t>(base_ + REG_DATA_B), rgb[2]);
    }

private:
    uint16_t base_;
};

}  // namespace board
