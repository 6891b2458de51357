#include "jpeg/marker_search.h"

#include <array>

#include "services/exit_codes.h"
#include "services/way_out.h"
#include "jpeg/auxiliary_markers.h"
#include "jpeg/byte_reader.h"
#include "jpeg/huffman_tables.h"
#include "jpeg/quant_tables.h"

namespace jpeg {
namespace {

enum class MarkerAction : uint8_t { error, search_on, returned, dht, dqt, dnl, dri, app0, app_other, com };

constexpr std::array<MarkerAction, 256> make_marker_actions() {
    std::array<MarkerAction, 256> actions{};  // TEM, the reserved codes, JPG, DAC, DHP, EXP, JPGn
    actions[0x00] = MarkerAction::search_on;  // a stuffed zero, no marker
    for (int code : {0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7, 0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF})
        actions[code] = MarkerAction::returned;
    for (int code = 0xD0; code <= 0xDA; ++code) actions[code] = MarkerAction::returned;  // RSTn, SOI, EOI, SOS
    actions[0xC4] = MarkerAction::dht;
    actions[0xDB] = MarkerAction::dqt;
    actions[0xDC] = MarkerAction::dnl;
    actions[0xDD] = MarkerAction::dri;
    actions[0xE0] = MarkerAction::app0;
    for (int code = 0xE1; code <= 0xEF; ++code) actions[code] = MarkerAction::app_other;
    actions[0xFE] = MarkerAction::com;
    return actions;
}

constexpr std::array<MarkerAction, 256> MARKER_ACTIONS = make_marker_actions();

// The test-and-fetch of the search for a further image: the end of the file is no error there.
inline int16_t read_byte_or_end() {
    if (--state.bytes_left < 0) return refill_or_end();
    return *state.next_byte++;
}

// Skips to the next FFh and past any fill bytes FFh after it; the byte that follows is the
// marker code. END_OF_DATA passes through from a fetch that can give it.
template <typename Fetch>
inline int16_t search_marker_code(Fetch fetch) {
    int16_t byte;
    do {
        byte = fetch();
        if (byte == END_OF_DATA) return byte;
    } while (byte != 0xFF);
    do byte = fetch();
    while (byte == 0xFF);
    return byte;
}

}  // namespace

void find_soi() {
    while (search_marker_code(read_byte) != MARKER_SOI) {
    }
}

bool find_further_soi() {
    for (;;) {
        int16_t code = search_marker_code(read_byte_or_end);
        if (code == END_OF_DATA) return false;
        if (code == MARKER_SOI) return true;
    }
}

uint8_t next_marker() {
    for (;;) {
        auto code = static_cast<uint8_t>(search_marker_code(read_byte));
        switch (MARKER_ACTIONS[code]) {
            case MarkerAction::returned: return code;
            case MarkerAction::search_on: break;
            case MarkerAction::dht: read_dht_segment(); break;
            case MarkerAction::dqt: read_dqt_segment(); break;
            case MarkerAction::dnl: parse_dnl(); break;
            case MarkerAction::dri: parse_dri(); break;
            case MarkerAction::app0: parse_app0(); break;
            case MarkerAction::app_other: skip_segment(); break;
            case MarkerAction::com: parse_com(); break;
            case MarkerAction::error:
                app::fail(app::EXIT_BAD_DATA, "解釈できないマーカー(%X)が現れました。\n", code);
        }
    }
}

}  // namespace jpeg
