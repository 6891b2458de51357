// A tiny terminal for tests: plays back the escape sequences the terminal front end writes and
// keeps what each character cell ends up showing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/picture.h"

namespace test_support {


struct Cell {
    bool half_block = false;  // an upper half block was written here
    Rgb foreground{};
    Rgb background{};
    bool default_background = true;
    std::string character;  // UTF-8, when another character than the half block was written here
};

struct CellScreen {
    int columns = 0;
    int rows = 0;
    std::vector<Cell> cells;
    const Cell& at(int column, int row) const { return cells[static_cast<size_t>(row * columns + column)]; }
    int half_blocks() const;
    // The characters written in the row, other than half blocks, side by side.
    std::string row_text(int row) const;
};

// Understands cursor positioning (CSI row;column H, CSI column G, CSI n A and B, carriage return,
// line feed, which scrolls at the last row), SGR 0, 38;2;r;g;b, 48;2;r;g;b and 49, erase (CSI 2 J,
// CSI n X) and U+2580; other sequences are skipped, other characters (one UTF-8 sequence each)
// take one cell. The cursor starts at the top left.
CellScreen play_cells(std::string_view output, int columns, int rows);

}  // namespace test_support
