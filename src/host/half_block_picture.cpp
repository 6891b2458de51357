#include "host/half_block_picture.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "machine/board/board_device.h"
#include "shift_jis/shift_jis.h"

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

// Moves the terminal's cursor to 0-based cells: on the whole screen by absolute position, "ESC [
// row ; column H"; below the cursor, where the rows' place on the screen is not known, by moves
// from the row the cursor is on, "ESC [ n A" up, "ESC [ n B" down, then "ESC [ column G".
class CursorMoves {
public:
    explicit CursorMoves(PictureArea area) : area_(area) {}
    void to(int row, int column, std::string& out) {
        out += "\x1b[";
        if (area_ == PictureArea::screen) {
            append_number(row + 1, out);
            out += ';';
            append_number(column + 1, out);
            out += 'H';
            return;
        }
        if (row != row_) {
            append_number(std::abs(row - row_), out);
            out += row < row_ ? "A\x1b[" : "B\x1b[";
            row_ = row;
        }
        append_number(column + 1, out);
        out += 'G';
    }

private:
    PictureArea area_;
    int row_ = 0;
};

// Where the picture lands in a terminal of `columns` x `rows` cells: `width` x `height` target
// pixels (two a cell down), `cell_rows` cells down, from the cell `left`, `top` (0-based).
struct HalfBlockLayout {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int cell_rows = 0;
};

HalfBlockLayout half_block_layout(int columns, int rows, PictureArea area) {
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
    layout.top = area == PictureArea::screen ? (rows - layout.cell_rows) / 2 : 0;
    return layout;
}

using machine::TextScreen;
constexpr int CELL_WIDTH = SCREEN_WIDTH / TextScreen::COLUMNS;
constexpr int CELL_HEIGHT = SCREEN_HEIGHT / TextScreen::ROWS;

// A text row that shows: its terminal row and the terminal columns [first, last) it takes.
struct TextSpan {
    int first = 0;
    int last = 0;
};
struct PlacedRow {
    int text_row;
    int row;
    TextSpan span;
};

// Each text row at its place on the picture, its 80 columns centred on the terminal: spread
// over the picture's rows where it has 25 or more, else, with fewer, the rows up to the cursor.
// None below 80 columns, where the text would not fit.
std::vector<PlacedRow> place_text_rows(const TextScreen& text, int columns, const HalfBlockLayout& layout) {
    std::vector<PlacedRow> placed;
    if (columns < TextScreen::COLUMNS) return placed;
    const int left = (columns - TextScreen::COLUMNS) / 2;
    const int shown_rows = std::min(layout.cell_rows, int{TextScreen::ROWS});
    const int first_row = std::clamp(text.cursor_row() + 1 - shown_rows, 0, TextScreen::ROWS - shown_rows);
    for (int text_row = first_row; text_row < first_row + shown_rows; ++text_row) {
        int first = 0;
        int end = TextScreen::COLUMNS;
        while (first < end && text.cell(first, text_row) == TextScreen::Cell{}) ++first;
        while (end > first && text.cell(end - 1, text_row) == TextScreen::Cell{}) --end;
        if (first == end) continue;
        int row = layout.cell_rows >= TextScreen::ROWS ? layout.top + text_row * layout.cell_rows / TextScreen::ROWS
                                                       : layout.top + text_row - first_row;
        placed.push_back({text_row, row, {left + first, left + end}});
    }
    return placed;
}

// The cells [first, last) of a terminal row beside the picture, less those of its text row: what
// an earlier frame left there (the text screen is wider than the picture on a short terminal) is
// erased. Expects the colours reset, as every row leaves them.
void append_erase(int row, TextSpan cells, TextSpan leave, CursorMoves& cursor, std::string& out) {
    auto erase = [&](int first, int last) {
        if (first >= last) return;
        cursor.to(row, first, out);
        out += "\x1b[";  // ECH: erases in place, the cursor stays
        append_number(last - first, out);
        out += 'X';
    };
    if (leave.first >= leave.last) return erase(cells.first, cells.last);
    erase(cells.first, std::min(cells.last, leave.first));
    erase(std::max(cells.first, leave.last), cells.last);
}

// The characters of a placed text row: white, each on the colour of the screen under its cell.
void append_text_row(const TextScreen& text, const uint8_t* screen, const PlacedRow& placed, CursorMoves& cursor,
                     std::string& out) {
    constexpr Rgb WHITE{255, 255, 255};
    const int left = placed.span.first;
    int column = 0;
    while (text.cell(column, placed.text_row) == TextScreen::Cell{}) ++column;
    // One conversion a row: every Shift-JIS character gives one UTF-8 character, U+FFFD for those
    // it lacks. The blank cells before the first character are one byte each.
    std::string characters = shift_jis::to_utf8(std::string_view(text.row_text(placed.text_row)).substr(column));
    cursor.to(placed.row, left, out);
    append_colour(38, WHITE, out);
    Rgb background{};
    bool known = false;
    size_t at = 0;
    const int first_column = column;
    while (column < TextScreen::COLUMNS && at < characters.size()) {
        int cells = text.cell(column, placed.text_row).code > 0xFF ? 2 : 1;
        Rgb under = average(screen, {column * CELL_WIDTH, (column + cells) * CELL_WIDTH},
                            {placed.text_row * CELL_HEIGHT, (placed.text_row + 1) * CELL_HEIGHT});
        if (!known || under != background) append_colour(48, under, out);
        background = under;
        known = true;
        size_t length = std::min(characters.size() - at, shift_jis::utf8_length(static_cast<unsigned char>(characters[at])));
        out.append(characters, at, length);
        at += length;
        column += cells;
        // The terminal may give a character of ambiguous width one cell: the next one goes where
        // the text screen has it.
        if (cells == 2) cursor.to(placed.row, left + column - first_column, out);
    }
    out += "\x1b[0m";
}

}  // namespace

void append_half_block_picture(const uint8_t* screen, const machine::TextScreen* text, int columns, int rows,
                               PictureArea area, std::string& out) {
    const HalfBlockLayout layout = half_block_layout(columns, rows, area);
    if (layout.cell_rows == 0) return;
    CursorMoves cursor(area);
    // The rows the picture takes below the cursor, and the row after it, made first (the screen
    // scrolls as needed) so that the moves between them stay on the screen.
    if (area == PictureArea::below_cursor) {
        out += '\r';
        out.append(static_cast<size_t>(layout.cell_rows), '\n');
        out += "\x1b[";
        append_number(layout.cell_rows, out);
        out += 'A';
    }
    std::vector<PlacedRow> placed;
    if (text != nullptr) placed = place_text_rows(*text, columns, layout);
    const int width = layout.width;
    const int height = layout.height;
    for (int row = 0; row < layout.cell_rows; ++row) {
        // The cells of a text row are left to it: each cell is written once a frame, so that
        // the text does not flicker while the terminal takes the frame in.
        TextSpan leave;
        for (const PlacedRow& p : placed)
            if (p.row == layout.top + row) leave = p.span;
        append_erase(layout.top + row, {0, layout.left}, leave, cursor, out);
        cursor.to(layout.top + row, layout.left, out);
        Span upper = covered(row * 2, height, SCREEN_HEIGHT);
        bool has_lower = row * 2 + 1 < height;
        Span lower = has_lower ? covered(row * 2 + 1, height, SCREEN_HEIGHT) : upper;
        // A fresh line starts with no colour known, so that its first cell sets both.
        Rgb foreground{};
        Rgb background{};
        bool known = false;
        bool skipped = false;
        if (!has_lower) out += "\x1b[49m";
        for (int column = 0; column < width; ++column) {
            int x = layout.left + column;
            if (x >= leave.first && x < leave.last) {
                skipped = true;
                continue;
            }
            if (skipped) cursor.to(layout.top + row, x, out);
            skipped = false;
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
        append_erase(layout.top + row, {layout.left + width, columns}, leave, cursor, out);
    }
    if (text != nullptr)
        for (const PlacedRow& p : placed) append_text_row(*text, screen, p, cursor, out);
    if (area == PictureArea::below_cursor) {
        cursor.to(layout.cell_rows - 1, 0, out);
        out += "\r\n";
    }
}

}  // namespace host
