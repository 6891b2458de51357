// The console while a picture is shown: nine special keys get codes of the program's own,
// the break key ends the program in order, and both are given back afterwards.
#pragma once

namespace app {

// Save the user's key assignments, install the break handler, set the program's assignments.
void take_over_keys();
// The user's key assignments back, text display on.
void restore_console();

}  // namespace app
