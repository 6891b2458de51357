#include "app/program_driver.h"
#include "board/board_driver.h"
#include "services/decoder_state.h"

namespace app {
namespace {

// The board back as the PC-98 had it before the run: display mode 0, controller reset (it must
// be loaded again next time), width and control registers cleared.
void return_to_compatible_mode() {
    board::set_display_mode(0);
    board::reset_board();
    board::clear_width_and_control();
}

}  // namespace

// Without key waiting, or after ESC, the board goes on showing the last picture.
void apply_exit_mode() {
    if (jpeg::state.key_wait == 0 || jpeg::state.last_key == ESC_KEY) return;
    if (jpeg::state.exit_mode == 0)
        return_to_compatible_mode();
    else
        board::set_display_mode(0);
}

}  // namespace app
