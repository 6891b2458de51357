#include "support/drawn_picture.h"

#include <gtest/gtest.h>

#include "board/board_driver.h"
#include "ems/ems_line_store.h"
#include "services/decoder_state.h"
#include "machine/machine.h"
#include "support/picture.h"

namespace test_support {

void start_board(int16_t frame_width, int16_t frame_height) {
    ASSERT_EQ(board::init_board(-1), board::BOARD_OK);
    board::set_frame_width(frame_width);
    board::set_frame_height(frame_height);
    board::set_display_mode(1);
    board::set_origin(0, 0);
    board::set_zoom(1, 1);
    board::set_display_rect(0, 0, 639, 399);
    board::select_cursor(0, 0);
}

uint8_t picture_byte(int32_t line, int32_t x, int c) {
    uint32_t mix = static_cast<uint32_t>(line) * 2654435761u ^ static_cast<uint32_t>(x) * 40503u ^
                   static_cast<uint32_t>(c) * 0x9E3779B9u;
    return static_cast<uint8_t>(mix >> 24 ^ mix >> 13);
}

std::vector<uint8_t> picture_line(int32_t line, int16_t width) {
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * 3);
    for (int32_t x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) bytes[static_cast<size_t>(x) * 3 + c] = picture_byte(line, x, c);
    return bytes;
}

void draw_picture(int16_t width, int16_t height) {
    int16_t frame_height = jpeg::state.frame_height;
    for (int16_t line = 0; line < height; ++line) {
        if (line >= frame_height) ems::ems_save_line(static_cast<int16_t>(line - frame_height));
        std::vector<uint8_t> pixels = picture_line(line, width);
        board::write_rect(pixels.data(), 0, static_cast<int16_t>(line % frame_height), width, 1, board::PIXEL_FORMAT_24);
    }
    if (height > 400) board::set_origin(0, static_cast<int16_t>(height - 400));
}

std::vector<uint8_t> frame_line(int16_t y, int16_t width) {
    const uint8_t* row = frame_at(machine::current().board, 0, y);
    return {row, row + static_cast<size_t>(width) * 3};
}

std::vector<uint8_t> screen() {
    std::vector<uint8_t> rgb(640 * 400 * 3);
    machine::current().board.compose_screen(rgb.data());
    return rgb;
}

}  // namespace test_support
