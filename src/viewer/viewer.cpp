// Stand-in until the Viewer is built: waits for an ending key.
#include "viewer/viewer.h"

#include "jpeg/decoder_state.h"
#include "platform/platform.h"

namespace viewer {

int16_t view_plain() {
    for (;;) {
        uint8_t key = platform::console_read_char();
        if (key == 0x20 || key == 0x0D || key == 0x1B) {
            jpeg::state.last_key = key;
            return key;
        }
    }
}

int16_t view_with_ems() { return view_plain(); }

}  // namespace viewer
