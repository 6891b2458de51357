#include "jpeg/decoder_state.h"

namespace jpeg {

DecoderState state;

void reset_entropy_state() {
    for (ComponentInfo& component : state.components) component.dc_pred = 0;
    state.bit_buffer = 0;
    state.bit_count = 0;
    state.restart_interval = 0;
    state.restart_countdown = 0;
}

}  // namespace jpeg
