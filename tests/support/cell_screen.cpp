#include "support/cell_screen.h"

#include <algorithm>
#include <string>

#include "shift_jis/shift_jis.h"

namespace test_support {

int CellScreen::half_blocks() const {
    int count = 0;
    for (const Cell& cell : cells) count += cell.half_block ? 1 : 0;
    return count;
}

std::string CellScreen::row_text(int row) const {
    std::string text;
    for (int column = 0; column < columns; ++column) text += at(column, row).character;
    return text;
}

CellScreen play_cells(std::string_view output, int columns, int rows) {
    CellScreen screen{columns, rows, std::vector<Cell>(static_cast<size_t>(columns * rows))};
    int column = 0;
    int row = 0;
    Rgb foreground{};
    Rgb background{};
    bool default_background = true;
    auto put = [&](bool half_block, std::string_view character = {}) {
        if (column < columns && row < rows) {
            Cell& cell = screen.cells[static_cast<size_t>(row * columns + column)];
            cell = {half_block, foreground, background, default_background, std::string(character)};
        }
        ++column;
    };
    size_t at = 0;
    while (at < output.size()) {
        if (output.substr(at, 2) == "\x1b[") {
            size_t end = at + 2;
            while (end < output.size() && static_cast<uint8_t>(output[end]) < 0x40) ++end;
            if (end == output.size()) break;
            std::vector<int> params;
            std::string number;
            for (size_t i = at + 2; i <= end; ++i) {
                if (i < end && output[i] >= '0' && output[i] <= '9') {
                    number += output[i];
                } else if (i == end || output[i] == ';') {
                    params.push_back(number.empty() ? 0 : std::stoi(number));
                    number.clear();
                }
            }
            char final_byte = output[end];
            if (final_byte == 'H') {
                row = (params.size() > 0 && params[0] > 0 ? params[0] : 1) - 1;
                column = (params.size() > 1 && params[1] > 0 ? params[1] : 1) - 1;
            } else if (final_byte == 'G') {
                column = (params[0] > 0 ? params[0] : 1) - 1;
            } else if (final_byte == 'J' && params[0] == 2) {
                for (Cell& cell : screen.cells) cell = {};
            } else if (final_byte == 'A' || final_byte == 'B') {
                int moves = std::max(params[0], 1);
                row = std::clamp(final_byte == 'A' ? row - moves : row + moves, 0, rows - 1);
            } else if (final_byte == 'X') {
                for (int n = std::max(params[0], 1), x = column; n > 0 && x < columns; --n, ++x)
                    if (row < rows) screen.cells[static_cast<size_t>(row * columns + x)] = {};
            } else if (final_byte == 'm') {
                for (size_t i = 0; i < params.size(); ++i) {
                    if (params[i] == 0) {
                        foreground = background = {};
                        default_background = true;
                    } else if (params[i] == 49) {
                        default_background = true;
                    } else if ((params[i] == 38 || params[i] == 48) && i + 4 < params.size() &&
                               params[i + 1] == 2) {
                        Rgb colour{static_cast<uint8_t>(params[i + 2]), static_cast<uint8_t>(params[i + 3]),
                                   static_cast<uint8_t>(params[i + 4])};
                        if (params[i] == 38) {
                            foreground = colour;
                        } else {
                            background = colour;
                            default_background = false;
                        }
                        i += 4;
                    }
                }
            }
            at = end + 1;
        } else if (output.substr(at, 3) == "\xe2\x96\x80") {
            put(true);
            at += 3;
        } else if (output[at] == '\r') {
            column = 0;
            ++at;
        } else if (output[at] == '\n') {
            // A line feed at the last row scrolls the screen up a row.
            if (row + 1 < rows) {
                ++row;
            } else {
                screen.cells.erase(screen.cells.begin(), screen.cells.begin() + columns);
                screen.cells.resize(static_cast<size_t>(columns * rows));
            }
            ++at;
        } else if (output[at] == '\x1b') {
            at += 2;  // a two-byte escape
        } else {
            size_t length = shift_jis::utf8_length(static_cast<unsigned char>(output[at]));
            put(false, output.substr(at, length));
            at += length;
        }
    }
    return screen;
}

}  // namespace test_support
