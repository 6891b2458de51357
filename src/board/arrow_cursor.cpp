// The built-in cursor: an arrow at the top left of a 32 x 32 pattern, with header word 0x0138.
#include <array>
#include <string_view>

#include "board/board_driver.h"

namespace board {

namespace {

// '.' outside (0), 'o' outline (1), '#' inside (2); rows 19 to 31 are empty.
constexpr std::array<std::string_view, 19> ARROW_ROWS{
    "o",         "oo",         "o#o",          "o##o",      "o###o",     "o####o",     "o#####o",
    "o######o",  "o#######o",  "o########o",   "o#########o", "o##########o", "o##o###oooooo", "o#o.o##o",
    "oo..o###o", "o....o##o",  ".....o###o",   "......o##o", "......oooo",
};

constexpr CursorPattern make_arrow() {
    CursorPattern pattern{};
    pattern.bytes[0] = 0x01;
    pattern.bytes[1] = 0x38;
    for (size_t row = 0; row < ARROW_ROWS.size(); ++row) {
        for (size_t x = 0; x < ARROW_ROWS[row].size(); ++x) {
            char c = ARROW_ROWS[row][x];
            uint8_t value = c == 'o' ? 1 : c == '#' ? 2 : 0;
            auto nibble = static_cast<uint8_t>(value << 2 | value);  // the 2-bit value, twice
            // Two pixels to a byte, high nibble first; the row's second 16 bytes repeat its first.
            for (size_t half : {size_t{0}, size_t{16}}) {
                uint8_t& byte = pattern.bytes[16 + 32 * row + half + x / 2];
                byte = static_cast<uint8_t>(byte | (x % 2 == 0 ? nibble << 4 : nibble));
            }
        }
    }
    return pattern;
}

}  // namespace

constexpr CursorPattern ARROW_CURSOR = make_arrow();

}  // namespace board
