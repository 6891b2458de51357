#include "services/decoder_state.h"

#include <cstddef>
#include <cstring>

#include "platform/platform.h"

namespace jpeg {

DecoderState state;

// The record, some 34 pages of which a run uses about two thirds, is handed back to the host the
// first time, so that those a run leaves alone are never touched; a further run of the process
// writes zeros into the pages it already has.
void clear_for_run() {
    static bool pages_handed_back = false;
    if (pages_handed_back)
        state = DecoderState{};
    else
        platform::zero_by_releasing_pages(&state, sizeof state);
    pages_handed_back = true;
}

void clear_for_file() {
    clear_for_image();
    state.bytes_left = 0;
    state.image_top = 0;
    state.fit_row_phase = 0;
    state.fit_rows_out = 0;
    std::memset(state.column_sums, 0, sizeof state.column_sums);
    state.ems_handle = 0;
}

void clear_for_image() {
    for (ComponentInfo& component : state.components) component.dc_pred = 0;
    state.bit_buffer = 0;
    state.bit_count = 0;
    state.restart_interval = 0;
    state.restart_countdown = 0;
}

void clear_for_definition(HuffTable& table) {
    if (table.pair_lookahead_filled) std::memset(table.pair_lookahead, 0, sizeof table.pair_lookahead);
    std::memset(&table, 0, offsetof(HuffTable, pair_lookahead));
}

}  // namespace jpeg
