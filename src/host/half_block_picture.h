// The board's screen as terminal text: each character cell an upper half block whose foreground
// is the upper pixel and whose background is the lower one, in 24-bit colour.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// Appends to `out` the escape sequences that draw the 640 x 400 RGB `screen` as large as it fits
// in a terminal of `columns` x `rows` cells, keeping its shape (a half-block cell is taken to be
// square) and centred. Each target pixel is the average of the screen pixels it covers. Leaves
// the colours reset; cells outside the picture are not written.
void append_half_block_picture(const uint8_t* screen, int columns, int rows, std::string& out);

}  // namespace host
