// The PC-9801's text screen: 80 x 25 character cells, written by everything the program prints.
// Whether it is seen is the BIOS's text display (bios_display.h); what it looks like is the
// screen composer's (screen_composer.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace machine {

class TextScreen {
public:
    static constexpr int COLUMNS = 80;
    static constexpr int ROWS = 25;

    // A one-byte character (ASCII, half-width katakana) fills one cell; a two-byte Shift-JIS
    // character, its code lead << 8 | trail, fills two, the second marked as its right half.
    struct Cell {
        uint16_t code = ' ';
        bool right_half = false;
        bool operator==(const Cell&) const = default;
    };

    // Shift-JIS bytes as the program prints them; a two-byte character may be split between
    // two writes.
    void write(const char* bytes, size_t count);

    const Cell& cell(int column, int row) const { return cells_[static_cast<size_t>(row * COLUMNS + column)]; }
    int cursor_column() const { return column_; }
    int cursor_row() const { return row_; }
    // The row's characters as Shift-JIS, from the first cell to the last that is not blank.
    std::string row_text(int row) const;
    // Counts the writes, so that a front end can tell the text has changed since it drew it.
    uint32_t changes() const { return changes_; }

private:
    void put(uint16_t code, int width);
    void new_line();

    std::array<Cell, COLUMNS * ROWS> cells_{};
    int column_ = 0;
    int row_ = 0;
    uint8_t pending_lead_ = 0;  // the first byte of a two-byte character still to be completed
    uint32_t changes_ = 0;
};

}  // namespace machine
