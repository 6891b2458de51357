// The program's entry, as MS-DOS starts it.
#pragma once

namespace app {

// Never returns normally: the run ends through the way out (services/way_out.h).
[[noreturn]] void program_main(int argc, char** argv);

// Every static of the program back to its value at process start, so that one host process
// can run the program many times.
void reset_program_state();

}  // namespace app
