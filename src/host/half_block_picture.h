// The monitor's screen as terminal text: the picture in character cells, each an upper half block
// whose foreground is the upper pixel and whose background is the lower one, in 24-bit colour;
// and the text screen's characters over it as the terminal's own characters.
#pragma once

#include <cstdint>
#include <string>

#include "machine/text_screen.h"

namespace host {

// Where the picture lands in a terminal of `columns` x `rows` cells: `width` x `height` target
// pixels (two a cell down), `cell_rows` cells down, from the cell `left`, `top` (0-based).
struct HalfBlockLayout {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int cell_rows = 0;
};
HalfBlockLayout half_block_layout(int columns, int rows);

// Appends to `out` the escape sequences that draw the 640 x 400 RGB `screen` as large as it fits
// in a terminal of `columns` x `rows` cells, keeping its shape (a half-block cell is taken to be
// square) and centred. Each target pixel is the average of the screen pixels it covers. Leaves
// the colours reset; cells outside the picture are not written.
void append_half_block_picture(const uint8_t* screen, int columns, int rows, std::string& out);

// Appends the characters of `text` over the picture of `screen` drawn as above: white, each on
// the colour of the screen under its cell; each text row's characters side by side from the first
// to the last that is not blank, at the row's place on the picture (where the terminal has fewer
// rows than the text screen, the rows around the cursor). Nothing below 80 columns, where the
// text would not fit.
void append_text_rows(const machine::TextScreen& text, const uint8_t* screen, int columns, int rows, std::string& out);

}  // namespace host
