#include "app/program.h"

#include <cstring>

#include "app/text_output.h"
#include "board/display_setup.h"
#include "jpeg/decoder_state.h"
#include "platform/platform.h"

namespace app {

void reset_program_state() {
    std::memset(&jpeg::state, 0, sizeof jpeg::state);
    board::reset_display_setup();
}

void program_main(int, char**) {
    print("JPEG Viewer for Chromaplane  Ver 1.04 , simulated PC-9801\n");
    platform::exit_program(1);
}

}  // namespace app
