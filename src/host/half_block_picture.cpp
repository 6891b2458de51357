#include "host/half_block_picture.h"

#include <algorithm>
#include <array>

#include "machine/board_device.h"
#include "platform/shift_jis.h"

namespace host {
namespace {

constexpr int SCREEN_WIDTH = machine::BoardDevice::SCREEN_WIDTH;
constexpr int SCREEN_HEIGHT = machine::BoardDevice::SCREEN_HEIGHT;

using Rgb = std::array<uint8_t, 3>;

// The source pixels [first, last) that target pixel `index` of `target` covers in `source`.
struct Span {
    int first;
    int last;
};

constexpr Span covered(int index, int target, int source) {
    int first = index * source / target;
    int last = std::max(first + 1, (index + 1) * source / target);
    return {first, last};
}

Rgb average(const uint8_t* screen, Span xs, Span ys) {
    std::array<uint32_t, 3> sum{};
    for (int y = ys.first; y < ys.last; ++y) {
        const uint8_t* pixel = screen + (y * SCREEN_WIDTH + xs.first) * 3;
        for (int x = xs.first; x < xs.last; ++x, pixel += 3) {
            sum[0] += pixel[0];
            sum[1] += pixel[1];
            sum[2] += pixel[2];
        }
    }
    uint32_t count = static_cast<uint32_t>((xs.last - xs.first) * (ys.last - ys.first));
    return {static_cast<uint8_t>(sum[0] / count), static_cast<uint8_t>(sum[1] / count),
            static_cast<uint8_t>(sum[2] / count)};
}

void append_number(int value, std::string& out) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) out += digits[--count];
}

// "ESC [ <layer>;2;R;G;B m": layer 38 is the foreground, 48 the background.
void append_colour(int layer, const Rgb& colour, std::string& out) {
    out += "\x1b[";
    append_number(layer, out);
    out += ";2";
    for (uint8_t channel : colour) {
        out += ';';
        append_number(channel, out);
    }
    out += 'm';
}

// "ESC [ row ; column H", from 0-based cell coordinates.
void append_position(int row, int column, std::string& out) {
    out += "\x1b[";
    append_number(row + 1, out);
    out += ';';
    append_number(column + 1, out);
    out += 'H';
}

}  // namespace

HalfBlockLayout half_block_layout(int columns, int rows) {
    HalfBlockLayout layout;
    if (columns <= 0 || rows <= 0) return layout;
    layout.width = columns;
    layout.height = columns * SCREEN_HEIGHT / SCREEN_WIDTH;
    if (layout.height > rows * 2) {
        layout.height = rows * 2;
        layout.width = std::max(1, layout.height * SCREEN_WIDTH / SCREEN_HEIGHT);
    }
    layout.height = std::max(1, layout.height);
    layout.cell_rows = (layout.height + 1) / 2;
    layout.left = (columns - layout.width) / 2;
    layout.top = (rows - layout.cell_rows) / 2;
    return layout;
}

void append_half_block_picture(const uint8_t* screen, int columns, int rows, std::string& out) {
    const HalfBlockLayout layout = half_block_layout(columns, rows);
    const int width = layout.width;
    const int height = layout.height;
    for (int row = 0; row < layout.cell_rows; ++row) {
        append_position(layout.top + row, layout.left, out);
        Span upper = covered(row * 2, height, SCREEN_HEIGHT);
        bool has_lower = row * 2 + 1 < height;
        Span lower = has_lower ? covered(row * 2 + 1, height, SCREEN_HEIGHT) : upper;
        // A fresh line starts with no colour known, so that its first cell sets both.
        Rgb foreground{};
        Rgb background{};
        bool known = false;
        if (!has_lower) out += "\x1b[49m";
        for (int column = 0; column < width; ++column) {
            Span xs = covered(column, width, SCREEN_WIDTH);
            Rgb top_colour = average(screen, xs, upper);
            if (!known || top_colour != foreground) append_colour(38, top_colour, out);
            foreground = top_colour;
            if (has_lower) {
                Rgb bottom_colour = average(screen, xs, lower);
                if (!known || bottom_colour != background) append_colour(48, bottom_colour, out);
                background = bottom_colour;
            }
            known = true;
            out += "\xe2\x96\x80";  // U+2580 UPPER HALF BLOCK
        }
        out += "\x1b[0m";
    }
}

void append_text_rows(const machine::TextScreen& text, const uint8_t* screen, int columns, int rows, std::string& out) {
    using machine::TextScreen;
    constexpr int CELL_WIDTH = SCREEN_WIDTH / TextScreen::COLUMNS;
    constexpr int CELL_HEIGHT = SCREEN_HEIGHT / TextScreen::ROWS;
    constexpr Rgb WHITE{255, 255, 255};
    if (columns < TextScreen::COLUMNS) return;
    const HalfBlockLayout layout = half_block_layout(columns, rows);
    const int left = (columns - TextScreen::COLUMNS) / 2;
    // With fewer rows than the text screen, those that show are the ones up to the cursor.
    const int shown_rows = std::min(layout.cell_rows, int{TextScreen::ROWS});
    const int first_row = std::clamp(text.cursor_row() + 1 - shown_rows, 0, TextScreen::ROWS - shown_rows);
    for (int text_row = first_row; text_row < first_row + shown_rows; ++text_row) {
        std::string row_text = text.row_text(text_row);
        size_t first = row_text.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        int row = layout.cell_rows >= TextScreen::ROWS ? layout.top + text_row * layout.cell_rows / TextScreen::ROWS
                                                       : layout.top + text_row - first_row;
        // One conversion a row: every Shift-JIS character gives one UTF-8 character, U+FFFD
        // for those it lacks.
        std::string characters = shift_jis::to_utf8(std::string_view(row_text).substr(first));
        size_t at = 0;
        int column = static_cast<int>(first);  // row_text holds one byte a cell up to `first`
        append_position(row, left + column, out);
        append_colour(38, WHITE, out);
        Rgb background{};
        bool known = false;
        while (column < TextScreen::COLUMNS && at < characters.size()) {
            const TextScreen::Cell& cell = text.cell(column, text_row);
            int cells = cell.code > 0xFF ? 2 : 1;
            Rgb under = average(screen, {column * CELL_WIDTH, (column + cells) * CELL_WIDTH},
                                {text_row * CELL_HEIGHT, (text_row + 1) * CELL_HEIGHT});
            if (!known || under != background) append_colour(48, under, out);
            background = under;
            known = true;
            auto lead = static_cast<unsigned char>(characters[at]);
            size_t length = std::min(characters.size() - at, size_t{lead >= 0xF0 ? 4u : lead >= 0xE0 ? 3u : lead >= 0xC0 ? 2u : 1u});
            out.append(characters, at, length);
            at += length;
            column += cells;
            // The terminal may give a character of ambiguous width one cell: the next one goes
            // where the text screen has it.
            if (cells == 2) append_position(row, left + column, out);
        }
        out += "\x1b[0m";
    }
}

}  // namespace host
