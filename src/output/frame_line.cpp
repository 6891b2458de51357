#include "output/frame_line.h"

#include <algorithm>

#include "board/board_driver.h"
#include "ems/ems_line_store.h"
#include "services/decoder_state.h"

namespace output {

using jpeg::state;

void put_frame_line(int32_t line, const uint8_t* pixels, int16_t width) {
    const int32_t frame_height = state.frame_height;
    // The store is only set up for a single image, whose lines all fit 16 bits.
    if (line >= frame_height) ems::ems_save_line(static_cast<int16_t>(line - frame_height));
    // Wrapped here rather than by the board so that a line number past 16 bits stays exact.
    if (line > 399) board::set_origin(0, static_cast<int16_t>((line - 399) % frame_height));
    board::write_rect(pixels, 0, static_cast<int16_t>(line % frame_height), width, 1, board::PIXEL_FORMAT_24);
}

int32_t image_top_line() { return static_cast<uint16_t>(state.image_top); }

int32_t rows_in_band(int16_t y) { return std::min<int32_t>(8 * state.max_v_samp, state.image_height - y); }

}  // namespace output
