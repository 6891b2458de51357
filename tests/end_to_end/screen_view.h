// What the monitor must show of a picture at a stop of the Viewer, compared with what the
// board composes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "machine/board/board_device.h"
#include "support/picture.h"

namespace test_support {

// Where the Viewer should be once the keys have been pressed: the zoom factor (negative for a
// reduction), the frame column at the screen's left edge and the picture line at its top (the
// origin line the board was sent).
struct Stop {
    const char* keys;
    int factor;
    int x;
    int top;
};

// Inside the display rectangle every pixel is the picture's pixel under it at the stop's zoom,
// outside it black. A reduced view's rectangle shows what the frame holds of the picture:
// at most frame_width x frame_lines of it.
inline void expect_screen_shows(const machine::BoardDevice& board, const Picture& photo, const Stop& stop) {
    const machine::BoardDisplayState& d = board.display();
    int columns = 640, rows = 400;
    if (stop.factor < 0) {
        const int r = -stop.factor;
        columns = std::min({photo.width, 640 * r, static_cast<int>(d.frame_width)}) / r;
        rows = std::min({photo.height, 400 * r, static_cast<int>(d.frame_lines)}) / r;
    }
    auto picture_offset = [&](int screen) { return stop.factor > 0 ? screen / stop.factor : screen * -stop.factor; };
    std::vector<uint8_t> want(640 * 400 * 3, 0);
    for (int sy = 0; sy < rows; ++sy)
        for (int sx = 0; sx < columns; ++sx)
            std::memcpy(&want[(static_cast<size_t>(sy) * 640 + sx) * 3],
                        photo.line(stop.top + picture_offset(sy)) + 3 * (stop.x + picture_offset(sx)), 3);
    std::vector<uint8_t> shown(640 * 400 * 3);
    board.compose_screen(shown.data());
    for (int sy = 0; sy < 400; ++sy)
        ASSERT_EQ(std::memcmp(&shown[sy * 640 * 3], &want[sy * 640 * 3], 640 * 3), 0)
            << "screen row " << sy << "; the board's origin is " << d.origin_x << ", " << d.origin_y;
}

// The script that takes the Viewer from the first stop through the others, then ends it.
inline std::string script_of(const std::vector<Stop>& stops) {
    std::string script;
    for (size_t n = 1; n < stops.size(); ++n) script += std::string(stops[n].keys) + " ";
    return script + "space";
}

}  // namespace test_support
