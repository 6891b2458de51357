#include "machine/text_screen.h"

#include <algorithm>

#include "shift_jis/shift_jis.h"

namespace machine {
namespace {

constexpr uint8_t BACKSPACE = 0x08;
constexpr uint8_t TAB = 0x09;
constexpr uint8_t LINE_FEED = 0x0A;
constexpr uint8_t CARRIAGE_RETURN = 0x0D;
constexpr int TAB_WIDTH = 8;

}  // namespace

void TextScreen::write(const char* bytes, size_t count) {
    ++changes_;
    for (size_t i = 0; i < count; ++i) {
        auto byte = static_cast<uint8_t>(bytes[i]);
        if (pending_lead_ != 0) {
            put(static_cast<uint16_t>(pending_lead_ << 8 | byte), 2);
            pending_lead_ = 0;
        } else if (shift_jis::is_lead_byte(byte)) {
            pending_lead_ = byte;
        } else if (byte == CARRIAGE_RETURN) {
            column_ = 0;
        } else if (byte == LINE_FEED) {
            // The program ends its lines with LF alone, which the DOS C library's text mode turns
            // into CR LF on the console.
            new_line();
        } else if (byte == BACKSPACE) {
            column_ = std::max(0, column_ - 1);
        } else if (byte == TAB) {
            int stop = (column_ / TAB_WIDTH + 1) * TAB_WIDTH;
            while (column_ < stop && column_ < COLUMNS) put(' ', 1);
        } else if (byte >= ' ' && byte != 0x7F) {
            put(byte, 1);
        }
        // The bell and the other control codes draw nothing.
    }
}

void TextScreen::put(uint16_t code, int width) {
    // A character that no longer fits the row begins the next one, a two-byte one included.
    if (column_ + width > COLUMNS) new_line();
    Cell* at = &cells_[static_cast<size_t>(row_ * COLUMNS + column_)];
    // A two-byte character partly overwritten leaves its other half blank.
    if (at[0].right_half) at[-1] = Cell{};
    if (at[width - 1].code > 0xFF && !at[width - 1].right_half && column_ + width < COLUMNS) at[width] = Cell{};
    at[0] = Cell{code, false};
    if (width == 2) at[1] = Cell{code, true};
    column_ += width;
}

void TextScreen::new_line() {
    column_ = 0;
    if (row_ + 1 < ROWS) {
        ++row_;
        return;
    }
    std::copy(cells_.begin() + COLUMNS, cells_.end(), cells_.begin());
    std::fill(cells_.end() - COLUMNS, cells_.end(), Cell{});
}

std::string TextScreen::row_text(int row) const {
    const Cell* first = &cells_[static_cast<size_t>(row * COLUMNS)];
    int end = COLUMNS;
    while (end > 0 && first[end - 1] == Cell{}) --end;
    std::string text;
    for (int column = 0; column < end; ++column) {
        const Cell& c = first[column];
        if (c.right_half) continue;
        if (c.code > 0xFF) text += static_cast<char>(c.code >> 8);
        text += static_cast<char>(c.code & 0xFF);
    }
    return text;
}

}  // namespace machine
