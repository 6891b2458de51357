#include "file_decoding/marker_loop.h"

#include <cstdint>

#include "services/exit_codes.h"
#include "services/text_output.h"
#include "services/way_out.h"
#include "services/decoder_state.h"
#include "file_decoding/frame_header.h"
#include "jpeg/marker_search.h"

namespace jpeg {
namespace {

constexpr uint8_t MARKER_SOF2 = 0xC2;
constexpr uint8_t MARKER_SOF3 = 0xC3;
constexpr uint8_t MARKER_SOF5 = 0xC5;
constexpr uint8_t MARKER_SOF7 = 0xC7;

// One image from its SOI on: the frame, or the note that there is none. True when the image
// was drawn.
bool decode_image() {
    if (state.info_level >= 2) app::print("SOI :\n");
    uint8_t marker = next_marker();
    if (marker == MARKER_SOF0 || marker == MARKER_SOF1) return parse_frame_header(marker == MARKER_SOF1);
    if (marker == MARKER_SOF2 || marker == MARKER_SOF3 || (marker >= MARKER_SOF5 && marker <= MARKER_SOF7)) {
        app::fail(app::EXIT_BAD_DATA, "未サポートのＪＰＥＧフォーマット(%d)です。\n", marker);
    }
    if (marker == MARKER_EOI) {
        app::print("画像のないデータです。\n");
        return false;
    }
    app::fail(app::EXIT_BAD_DATA, "フレームが見つかりません(%d)。\n", marker);
}

// Only bytes already in the read buffer are searched for the EOI: a file whose last block
// has been used up is not read any further.
void check_end_of_image() {
    if (state.bytes_left <= 0) return;
    if (next_marker() == MARKER_EOI && state.info_level >= 2) app::print("EOI :\n");
}

// A further image starts afresh but for the tables, and is placed below the images drawn
// before it. An image that was not drawn (no frame, or no scan) takes no lines: its height is
// stale or was never shown, and a file whose first picture follows it must still have its
// display set up, which happens while image_top is 0. The lines of a drawn image fit, as its
// frame header and any DNL have checked.
bool start_further_image(int16_t lines_drawn) {
    if (!find_further_soi()) return false;
    clear_for_image();
    state.image_top = static_cast<int16_t>(state.image_top + lines_drawn);
    return true;
}

}  // namespace

void decode_file() {
    find_soi();
    for (;;) {
        bool drawn = decode_image();
        check_end_of_image();  // a DNL met here still changes the height
        if (state.multi_image == 0 || !start_further_image(drawn ? state.image_height : int16_t{0})) return;
    }
}

}  // namespace jpeg
