// What the monitor showed: the board's picture (in the compatible mode, display mode 0, the PC's
// own screen, black since the program switched the PC's graphics off) with the text screen over
// it in the PC-98's default white, its background transparent, while the text display is on.
// Every front end and the snapshot show this one screen.
#pragma once

#include <cstdint>

#include "machine/machine.h"
#include "machine/text_font.h"
#include "machine/text_screen.h"

namespace machine {

// BoardDevice::SCREEN_WIDTH x SCREEN_HEIGHT pixels of red, green, blue. The text plane is left
// out when machine.text_plane_shown is off, and when the font cannot be read.
void compose_screen(const Machine& machine, uint8_t* rgb);

// The characters of `text` drawn into such a screen, each cell 8 x 16 dots; only the glyphs' dots
// are written.
void draw_text_plane(const TextScreen& text, const TextFont& font, uint8_t* rgb);

}  // namespace machine
