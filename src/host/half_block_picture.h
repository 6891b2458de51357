// The monitor's screen as terminal text: the picture in character cells, each an upper half block
// whose foreground is the upper pixel and whose background is the lower one, in 24-bit colour;
// and the text screen's characters over it as the terminal's own characters.
#pragma once

#include <cstdint>
#include <string>

#include "machine/text_screen.h"

namespace host {

// Where the picture is drawn: over the whole screen, redrawn in place (the alternate screen), or
// on the rows below the cursor, which the terminal scrolls up with what follows (the main
// screen), the cursor left at the start of the row after the picture.
enum class PictureArea : uint8_t { screen, below_cursor };

// Appends to `out` the escape sequences that draw the 640 x 400 RGB `screen` as large as it fits
// in a terminal of `columns` x `rows` cells, keeping its shape (a half-block cell is taken to be
// square) and centred (below the cursor, across only). Each target pixel is the average of the
// screen pixels it covers. Over it, unless `text` is nullptr, the text screen's characters:
// white, each on the colour of the screen under its cell, each text row's characters side by side
// from the first to the last that is not blank, at the row's place on the picture (with fewer
// terminal rows than text rows, the rows up to the cursor), the 80 columns centred; none below 80
// columns, where the text would not fit.
// Every cell is written once. Leaves the colours reset. The cells beside the picture on its rows
// are erased, where no text lands (an earlier frame may have had text there); the rows above and
// below it are not written.
void append_half_block_picture(const uint8_t* screen, const machine::TextScreen* text, int columns, int rows,
                               PictureArea area, std::string& out);

}  // namespace host
