// What the monitor shows: in display mode 0 (and while the loader runs) the PC's own screen,
// black here; otherwise the display rectangle shows the frame from the origin at the zoom,
// wrapped into the frame both ways, and the hardware cursor over it.
#include <cstring>

#include "machine/board/board_device.h"

namespace machine {

namespace {

// Frame coordinate shown `offset` screen pixels from the display rectangle's edge. Zoom codes
// 0 and 1 show every fourth or second frame pixel, 2 to 5 repeat each 1, 2, 4 or 8 times.
uint32_t frame_coordinate(uint32_t origin, uint32_t offset, uint8_t zoom_code, uint32_t size) {
    uint32_t step = zoom_code >= 2 ? offset >> (zoom_code - 2) : offset << (2 - zoom_code);
    return (origin + step) % size;
}

// Cursor attributes 1 to 3, for the 2-bit pattern values 1 to 3: a grey level, or -1 to invert
// the picture under the cursor. Attribute 0 shows no cursor.
constexpr int16_t INVERT = -1;
constexpr int16_t CURSOR_LOOKS[3][3] = {
    {0, 255, INVERT},
    {255, 0, INVERT},
    {INVERT, INVERT, INVERT},
};

}  // namespace

void BoardDevice::compose_screen(uint8_t* rgb) const {
    std::memset(rgb, 0, SCREEN_WIDTH * SCREEN_HEIGHT * 3);
    const BoardDisplayState& d = display_;
    if (regime_ != Regime::firmware || d.display_mode == 0) return;

    const auto& rect = d.display_rect;
    std::array<uint32_t, SCREEN_WIDTH> columns{};
    for (uint32_t sx = rect[0]; sx <= rect[2]; ++sx)
        columns[sx] = frame_coordinate(d.origin_x, sx - rect[0], d.zoom_x, d.frame_width) * 3;
    for (uint32_t sy = rect[1]; sy <= rect[3]; ++sy) {
        uint32_t fy = frame_coordinate(d.origin_y, sy - rect[1], d.zoom_y, d.frame_lines);
        const uint8_t* line = memory_.frame() + fy * d.frame_width * 3;
        uint8_t* out = rgb + (sy * SCREEN_WIDTH + rect[0]) * 3;
        for (uint32_t sx = rect[0]; sx <= rect[2]; ++sx, out += 3) std::memcpy(out, line + columns[sx], 3);
    }

    if (d.cursor_attribute == 0) return;
    const BoardCursorSlot& slot = cursor_slots_[d.cursor_slot];
    for (uint32_t r = 0; r < 32 && d.cursor_y + r < SCREEN_HEIGHT; ++r) {
        for (uint32_t c = 0; c < 32 && d.cursor_x + c < SCREEN_WIDTH; ++c) {
            unsigned value = slot.packed[r * 8 + c / 4] >> (2 * (c % 4)) & 3;
            if (value == 0) continue;
            int16_t look = CURSOR_LOOKS[d.cursor_attribute - 1][value - 1];
            uint8_t* out = rgb + ((d.cursor_y + r) * SCREEN_WIDTH + d.cursor_x + c) * 3;
            for (int i = 0; i < 3; ++i)
                out[i] = look == INVERT ? static_cast<uint8_t>(255 - out[i]) : static_cast<uint8_t>(look);
        }
    }
}

}  // namespace machine
