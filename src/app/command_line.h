// The program's command line: options into the DecoderState, and the one file name.
#pragma once

#include <cstddef>

namespace app {

// The file name as typed, and what resolve_file_name finds in it.
struct FileName {
    const char* text = nullptr;     // Shift-JIS, as the argument holds it
    size_t directory_end = 0;       // length of the directory part, up to its last separator
    const char* extension = "";     // ".jpg" when the name has no extension of its own
    bool wildcard = false;
};

void print_usage();
// Fills the option fields; ends the program on a bad argument or when no file name is given.
FileName parse_command_line(int argc, char** argv);
void resolve_file_name(FileName& name);

}  // namespace app
