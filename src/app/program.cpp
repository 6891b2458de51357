#include "app/program.h"

#include "app/command_line.h"
#include "services/console_control.h"
#include "services/exit_codes.h"
#include "app/program_driver.h"
#include "services/text_output.h"
#include "services/way_out.h"
#include "board/board_driver.h"
#include "output/display_setup.h"
#include "services/decoder_state.h"
#include "services/output_mode.h"
#include "platform/platform.h"

namespace app {
namespace {

void set_defaults() {
    jpeg::state.output_mode = output::MODE_COLOUR;
    jpeg::state.key_wait = 1;
    jpeg::state.info_level = 1;
    jpeg::state.clear_mode = 1;
    jpeg::state.max_frame_width = 1280;
}

void print_banner() { print("JPEG Viewer for Chromaplane  Ver 1.04 , simulated PC-9801\n"); }

}  // namespace

// Each module keeps its run's statics in one record with its values at process start, and
// puts them back by assignment; the decoder state clears itself.
void reset_program_state() {
    jpeg::clear_for_run();
    reset_console_control();
    reset_way_out();
    board::reset_board_driver();
    board::reset_display_setup();
}

void program_main(int argc, char** argv) {
    set_defaults();
    print_banner();
    if (argc < 2) {
        print_usage();
        leave_run(EXIT_USAGE);
    }
    FileName name = parse_command_line(argc, argv);
    resolve_file_name(name);
    if (name.wildcard)
        run_wildcard(name);
    else
        run_single_file(name);
    apply_exit_mode();
    leave_run(EXIT_NORMAL);
}

}  // namespace app
