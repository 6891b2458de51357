#include "machine/screen_composer.h"

#include <algorithm>
#include <string>

namespace machine {
namespace {

constexpr int SCREEN_WIDTH = BoardDevice::SCREEN_WIDTH;
constexpr int CELL_WIDTH = SCREEN_WIDTH / TextScreen::COLUMNS;
constexpr int CELL_HEIGHT = BoardDevice::SCREEN_HEIGHT / TextScreen::ROWS;
constexpr uint8_t WHITE = 255;

void draw_glyph(const TextFont::Glyph& glyph, int width, uint8_t* top_left) {
    for (int row = 0; row < CELL_HEIGHT; ++row) {
        uint16_t dots = glyph.rows[static_cast<size_t>(row)];
        uint8_t* pixel = top_left + static_cast<size_t>(row) * SCREEN_WIDTH * 3;
        for (int x = 0; x < width; ++x, pixel += 3)
            if ((dots << x & 0x8000) != 0) pixel[0] = pixel[1] = pixel[2] = WHITE;
    }
}

}  // namespace

void compose_screen(const Machine& machine, uint8_t* rgb) {
    machine.board.compose_screen(rgb);
    if (!machine.display.text_on || !machine.text_plane_shown) return;
    std::string error;  // a missing font leaves the picture alone; the host says so where it starts
    if (const TextFont* font = text_font(error)) draw_text_plane(machine.console.text_screen, *font, rgb);
}

void draw_text_plane(const TextScreen& text, const TextFont& font, uint8_t* rgb) {
    for (int row = 0; row < TextScreen::ROWS; ++row) {
        for (int column = 0; column < TextScreen::COLUMNS; ++column) {
            const TextScreen::Cell& cell = text.cell(column, row);
            if (cell.right_half || cell.code == ' ') continue;
            const TextFont::Glyph* glyph = font.glyph(cell.code);
            if (glyph == nullptr) continue;
            // A narrow glyph of a two-byte character (Unifont has a few) is centred in its cells.
            int room = (cell.code > 0xFF ? 2 : 1) * CELL_WIDTH;
            int width = std::min(glyph->width, room);
            int x = column * CELL_WIDTH + (room - width) / 2;
            draw_glyph(*glyph, width, rgb + (static_cast<size_t>(row) * CELL_HEIGHT * SCREEN_WIDTH + x) * 3);
        }
    }
}

}  // namespace machine
