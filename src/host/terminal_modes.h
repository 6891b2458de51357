// The host terminal taken over by the terminal front end and given back exactly as it was: on a
// normal return, and from the handlers of the signals that end the process (a crash, kill); given
// back too while the process is stopped (Ctrl-Z), and taken again when it continues.
#pragma once

namespace host {

// Saves the modes of the terminal `in_fd`, switches it to raw input (no echo, no line editing,
// Ctrl-C read as a byte, the suspend key stopping the process; output processing left as it was,
// so the listing prints as usual) and installs the handlers that give it back. `out_fd` receives
// the screen switches. False, with nothing changed, when `in_fd` is not a terminal or another takeover is in force.
bool take_terminal(int in_fd, int out_fd);

// Shows the alternate screen, cursor hidden (true), or the main screen with the cursor (false).
void show_alternate_screen(bool on);

// From now on what is written to `fd` (standard output on the same terminal, which would mix the
// program's text into the alternate screen) is held in a memory file, and written on the main
// screen when the terminal is given back, from the signal handlers too. False when it cannot be.
bool hold_output(int fd);

// Whether the process was stopped and continued since the last call: the terminal was taken
// again, and what it showed must be drawn afresh.
bool continued_since_asked();

// Main screen, cursor, the held output and the saved modes back; the signal handlers that were there before.
// Does nothing when the terminal is not taken.
void give_back_terminal();

}  // namespace host
