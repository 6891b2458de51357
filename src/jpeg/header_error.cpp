#include "jpeg/header_error.h"

#include "app/console_control.h"
#include "ems/ems_line_store.h"
#include "platform/platform.h"

namespace jpeg {
namespace {

bool display_set_up = false;

}  // namespace

void note_display_set_up() { display_set_up = true; }

void reset_header_error_state() { display_set_up = false; }

void end_with_header_error() {
    if (display_set_up) {
        app::restore_console();
        ems::ems_release();
    }
    platform::exit_program(3);
}

}  // namespace jpeg
