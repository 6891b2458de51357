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

}  // namespace output
