#include "services/way_out.h"

#include <cstdarg>

#include "services/console_control.h"
#include "services/text_output.h"
#include "platform/platform.h"

namespace app {
namespace {

constexpr uint8_t EMS_DEALLOCATE_PAGES = 0x45;

struct Taken {
    // The program's codes are in force and the user's are saved. A give-back before any take (a
    // file that ends in its headers) writes nothing: the save areas would hold zero bytes, and
    // the nine keys would send nothing after the program ends.
    bool keys = false;
    bool text_display_off = false;
    int16_t ems_handle = 0;  // held pages, 0 when none
};

Taken taken;

// The order of giving back, chosen once for every way out:
//   1. the key assignments: a key left reassigned outlasts the program, at the user's prompt;
//   2. the text display: on before any message, so that the message can be read;
//   3. (the message of a fatal ending, if any);
//   4. the EMS pages: nobody sees them, and they are freed just before the exit.
void give_back_console() {
    if (taken.keys) restore_key_assignments();
    if (taken.text_display_off) platform::text_display_on();
    taken.keys = false;
    taken.text_display_off = false;
}

void give_back_ems() {
    if (taken.ems_handle <= 0) return;
    platform::EmsRegisters registers;
    registers.ah = EMS_DEALLOCATE_PAGES;
    registers.dx = static_cast<uint16_t>(taken.ems_handle);
    platform::ems_interrupt(registers);
    taken.ems_handle = 0;
}

}  // namespace

void take_over_keys() {
    save_key_assignments();
    platform::install_break_handler(on_break);
    apply_key_assignments();
    taken.keys = true;
}

void switch_text_display_off() {
    platform::text_display_off();
    taken.text_display_off = true;
}

void hold_ems_pages(int16_t handle) { taken.ems_handle = handle; }

void give_back() {
    give_back_console();
    give_back_ems();
}

void leave_run(int code) {
    give_back();
    platform::exit_program(code);
}

void fail(int code, const char* utf8_format, ...) {
    give_back_console();
    va_list arguments;
    va_start(arguments, utf8_format);
    print_list(utf8_format, arguments);
    va_end(arguments);
    leave_run(code);
}

void on_break(int signal_number) { leave_run(signal_number); }

void reset_way_out() { taken = Taken{}; }

}  // namespace app
