#include "jpeg/auxiliary_markers.h"

#include <cstdint>
#include <cstring>

#include "services/exit_codes.h"
#include "services/text_output.h"
#include "services/way_out.h"
#include "services/decoder_state.h"
#include "jpeg/byte_reader.h"
#include "jpeg/segment_reader.h"
#include "shift_jis/shift_jis.h"

namespace jpeg {
namespace {

constexpr char DOS_END_OF_FILE = 0x1A;

}  // namespace

void parse_dri() {
    uint16_t length = read_whole_segment("ＤＲＩのパラメタ域が長すぎます(%u)。\n");
    uint16_t interval = get_u16(state.param_buffer);
    state.restart_interval = static_cast<int16_t>(interval);
    state.restart_countdown = static_cast<int16_t>(interval + 1);
    if (state.info_level >= 2) app::print("DRI : length=%u\n", length);
    // An interval of 32768 or more is listed as the file gives it; the restart check counts it
    // down unsigned.
    if (state.info_level >= 3) app::print("    : interval = %d\n", interval);
}

void parse_dnl() {
    uint16_t length = read_whole_segment("ＤＮＬのパラメタ域が長すぎます(%u)。\n");
    uint16_t lines = get_u16(state.param_buffer);
    // Every reader of image_height (the scan driver, the display set-up, the placing of a
    // further image, the Viewer's scrolling range) relies on the frame header's check of it,
    // so the number of lines a DNL gives is held to the same check.
    if (!fits_below_image_top(lines)) {
        app::fail(app::EXIT_BAD_DATA, "画像サイズ(%d X %d)が異常です。\n", state.image_width, static_cast<int16_t>(lines));
    }
    state.image_height = static_cast<int16_t>(lines);
    if (state.info_level >= 2) app::print("DNL : length=%u\n", length);
    if (state.info_level >= 3) app::print("    : 修正された画像サイズ %d X %d\n", state.image_width, state.image_height);
}

void parse_app0() {
    uint16_t length = read_segment_head();
    if (state.info_level >= 2) app::print("APP0: length=%u\n", length);
    if (state.info_level < 3) return;
    // An APP0 too short for the identifier and the two version bytes is not taken for JFIF,
    // though the zeros behind it would complete the identifier.
    static constexpr uint8_t JFIF[5] = {'J', 'F', 'I', 'F', 0};
    if (length >= 7 && std::memcmp(state.param_buffer, JFIF, sizeof JFIF) == 0) {
        app::print("    : JFIF Version %d.%d\n", state.param_buffer[5], state.param_buffer[6]);
    } else {
        app::print("    : 未知の形式です。JFIFではありません。\n");
    }
}

void skip_segment() { read_segment_head(); }

void parse_com() {
    uint16_t length = read_segment_head();
    // A longer comment keeps 4095 bytes of text; one of exactly 4096 uses the spare byte.
    state.param_buffer[length > SEGMENT_LIMIT ? SEGMENT_LIMIT - 1 : length] = 0;
    // The text ends at the terminator, at a zero byte in it, or at its first 1Ah (the MS-DOS
    // end-of-file character).
    char* shown = reinterpret_cast<char*>(state.param_buffer);
    if (char* end = std::strchr(shown, DOS_END_OF_FILE)) *end = '\0';
    shift_jis::make_printable({shown, std::strlen(shown)}, shift_jis::TextLayout::lines);
    if (state.info_level < 2) {
        app::print("コメント域 = %s\n", shown);
    } else {
        app::print("COM : length=%u\n", length);
        app::print("    : %s\n", shown);
    }
}

}  // namespace jpeg
