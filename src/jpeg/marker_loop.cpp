#include "jpeg/marker_loop.h"

#include <cstdint>

#include "app/text_output.h"
#include "jpeg/decoder_state.h"
#include "jpeg/frame_header.h"
#include "jpeg/header_error.h"
#include "jpeg/marker_search.h"

namespace jpeg {
namespace {

constexpr uint8_t MARKER_SOF2 = 0xC2;
constexpr uint8_t MARKER_SOF3 = 0xC3;
constexpr uint8_t MARKER_SOF5 = 0xC5;
constexpr uint8_t MARKER_SOF7 = 0xC7;

// One image from its SOI on: the frame, or the note that there is none.
void decode_image() {
    if (state.info_level >= 2) app::print("SOI :\n");
    uint8_t marker = next_marker();
    if (marker == MARKER_SOF0 || marker == MARKER_SOF1) {
        parse_frame_header(marker == MARKER_SOF1);
    } else if (marker == MARKER_SOF2 || marker == MARKER_SOF3 || (marker >= MARKER_SOF5 && marker <= MARKER_SOF7)) {
        app::print("未サポートのＪＰＥＧフォーマット(%d)です。\n", marker);
        end_with_header_error();
    } else if (marker == MARKER_EOI) {
        app::print("画像のないデータです。\n");
    } else {
        app::print("フレームが見つかりません(%d)。\n", marker);
        end_with_header_error();
    }
}

// Only bytes already in the read buffer are searched for the EOI: a file whose last block
// has been used up is not read any further.
void check_end_of_image() {
    if (state.bytes_left <= 0) return;
    if (next_marker() == MARKER_EOI && state.info_level >= 2) app::print("EOI :\n");
}

// A further image starts afresh but for the tables, and is placed below the images before it.
bool start_further_image() {
    if (!find_further_soi()) return false;
    for (ComponentInfo& component : state.components) component.dc_pred = 0;
    state.bit_buffer = 0;
    state.bit_count = 0;
    state.restart_interval = 0;
    state.restart_countdown = 0;
    state.image_top = static_cast<int16_t>(state.image_top + state.image_height);  // fits: see fits_below_image_top
    return true;
}

}  // namespace

void decode_file() {
    reset_header_error_state();
    find_soi();
    do {
        decode_image();
        check_end_of_image();
    } while (state.multi_image != 0 && start_further_image());
}

}  // namespace jpeg
