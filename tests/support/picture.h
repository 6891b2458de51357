// Pictures as the tests compute them, and the one reader of what the board's frame holds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace machine {
class BoardDevice;
}

namespace test_support {

using Rgb = std::array<uint8_t, 3>;

// width x height RGB pixels, line after line.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return &rgb[3 * (static_cast<size_t>(y) * width + x)]; }
    const uint8_t* line(int y) const { return at(0, y); }
};

// The pixels of frame line `line` from column x on, as they stand in the board's memory.
const uint8_t* frame_at(const machine::BoardDevice& board, int x, int line);
inline Rgb frame_pixel(const machine::BoardDevice& board, int x, int line) {
    const uint8_t* p = frame_at(board, x, line);
    return {p[0], p[1], p[2]};
}

}  // namespace test_support
