// The one way out of a run, in the role libjpeg's installed error_exit plays: what the run takes
// from the user is noted here as it is taken, and every ending, normal or fatal, gives back
// exactly that before the process exits. No other file gives anything back.
#pragma once

#include <cstdint>

namespace app {

// ---- What a run takes --------------------------------------------------------------------

// Saves the user's assignments of the nine special keys, installs the break handler, and puts
// the program's codes in force. The display set-up of every file calls it.
void take_over_keys();
// The text screen off, so that it does not cover the picture being drawn.
void switch_text_display_off();
// An EMS handle is held: its pages are freed on the way out.
void hold_ems_pages(int16_t handle);

// ---- Giving it back ------------------------------------------------------------------------

// Everything taken and not yet given back, in the one order (see way_out.cpp); nothing is given
// back twice. Runs after every file, and on every way out.
void give_back();
// Gives back, then ends the process with this exit code.
[[noreturn]] void leave_run(int code);
// A fatal condition: gives back, prints the message (printf-style, as app::print), exits.
[[noreturn]] void fail(int code, const char* utf8_format, ...) __attribute__((format(printf, 2, 3)));
// The break handler: the signal number (2) is the exit code.
void on_break(int signal_number);

// Nothing taken: a new run.
void reset_way_out();

}  // namespace app
