// How a check of the headers ends the program: exit code 3, after its message.
#pragma once

namespace jpeg {

// The first scan of the file being decoded has been handed over, so its display is set up:
// keys taken over, expanded memory perhaps held.
void note_display_set_up();
// A new file (or run): nothing of its display is set up yet.
void reset_header_error_state();

// Before the display of the file is set up there is nothing to give back. After it (a bad
// header of a later image under -y, or an error marker met while looking for EOI) the user's
// keys, the text screen and the expanded memory come back first, as on every other fatal path
// met while a picture is shown; leaving the keys reassigned would outlast the program.
[[noreturn]] void end_with_header_error();

}  // namespace jpeg
