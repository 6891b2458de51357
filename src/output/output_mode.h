// The output modes (-m): how a decoded picture is drawn into the frame.
#pragma once

#include <cstdint>

namespace output {

constexpr int16_t MODE_COLOUR = 0;
constexpr int16_t MODE_MONOCHROME = 1;
constexpr int16_t MODE_HALF = 2;
constexpr int16_t MODE_BLOCK = 3;
constexpr int16_t MODE_FIT_WIDTH = 5;
constexpr int16_t MODE_FIT_SCREEN = 6;
constexpr int16_t MODE_EIGHTH = 8;

constexpr bool is_output_mode(int16_t v) {
    return v == MODE_COLOUR || v == MODE_MONOCHROME || v == MODE_HALF || v == MODE_BLOCK || v == MODE_FIT_WIDTH ||
           v == MODE_FIT_SCREEN || v == MODE_EIGHTH;
}

}  // namespace output
