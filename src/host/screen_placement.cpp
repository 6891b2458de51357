/*
 * Fits the rectangle of factor 1, whose shape the aspect decides, into an area and centres it;
 * both the whole factor and the filling size are worked out from that rectangle in integers.
 */
#include "host/screen_placement.h"

#include <algorithm>
#include <cstdint>

#include "machine/board/board_device.h"

namespace host {

Placement unit_screen(Aspect aspect) {
    constexpr int WIDTH = machine::BoardDevice::SCREEN_WIDTH;
    return {0, 0, WIDTH, aspect == Aspect::crt ? WIDTH * 3 / 4 : machine::BoardDevice::SCREEN_HEIGHT};
}

int whole_factor(int width, int height, Aspect aspect) {
    const Placement unit = unit_screen(aspect);
    return std::max(1, std::min(width / unit.width, height / unit.height));
}

Placement place_screen(int width, int height, bool fill, Aspect aspect) {
    const Placement unit = unit_screen(aspect);
    int shown_width = 0;
    int shown_height = 0;
    if (!fill) {
        const int factor = whole_factor(width, height, aspect);
        shown_width = unit.width * factor;
        shown_height = unit.height * factor;
    } else if (int64_t{width} * unit.height <= int64_t{height} * unit.width) {
        shown_width = width;  // the width decides
        // Multiplied before dividing, in 64 bits against overflow: 1000 x 1000 filled at 640 x 400
        // gives 1000 x 625.
        shown_height = static_cast<int>(int64_t{width} * unit.height / unit.width);
    } else {
        shown_height = height;
        shown_width = static_cast<int>(int64_t{height} * unit.width / unit.height);
    }
    // Negative where the area is too small: 320 wide at factor 1 gives left -160.
    return {(width - shown_width) / 2, (height - shown_height) / 2, shown_width, shown_height};
}

}  // namespace host
