#include "jpeg/bit_reader.h"

#include "services/exit_codes.h"
#include "services/text_output.h"
#include "services/way_out.h"
#include "jpeg/byte_reader.h"

namespace jpeg {
namespace {

// One data byte with its stuffed zero removed; any other byte after FFh is a marker, and no
// marker is ever passed over.
uint8_t read_data_byte() {
    const uint8_t b = read_byte();
    if (b == 0xFF) {
        const uint8_t m = read_byte();
        if (m != 0x00) app::fail(app::EXIT_BAD_DATA, "データ中にマーカー(%X)が現れました。\n", m);
    }
    return b;
}

}  // namespace

uint16_t fill_bits(int16_t n) {
    if (state.bit_count + 8 >= n) {
        state.bit_buffer = static_cast<uint16_t>(state.bit_buffer << 8 | read_data_byte());
        state.bit_count = static_cast<int16_t>(state.bit_count + 8 - n);
        return static_cast<uint16_t>((state.bit_buffer >> state.bit_count) & BIT_MASK[n]);
    }
    uint32_t accumulator = state.bit_buffer;
    while (n > state.bit_count) {
        accumulator = accumulator << 8 | read_data_byte();
        state.bit_count = static_cast<int16_t>(state.bit_count + 8);
    }
    state.bit_count = static_cast<int16_t>(state.bit_count - n);
    state.bit_buffer = static_cast<uint16_t>(accumulator);
    return static_cast<uint16_t>((accumulator >> state.bit_count) & BIT_MASK[n]);
}

void process_restart() {
    while (read_byte() != 0xFF) {
    }
    uint8_t code;
    do code = read_byte();
    while (code == 0xFF);
    if (code < 0xD0 || code > 0xD7) app::fail(app::EXIT_BAD_DATA, "データ中に予期しないマーカー(%X)が現れました。\n", code);
    if (state.info_level >= 5) app::print("RST%d: ", code - 0xD0);
    state.restart_countdown = state.restart_interval;
    state.bit_count = 0;
    for (int k = 0; k < state.component_count && k < 4; ++k) state.components[k].dc_pred = 0;
}

// The design leaves this case without a symbol; it is taken as damaged data and ends the
// picture like the other bit-stream errors.
void stop_on_invalid_code() {
    app::fail(app::EXIT_BAD_DATA, "データ中に不正なハフマン符号が現れました。\n");
}

}  // namespace jpeg
