// How the program's process exit leaves a run: thrown by platform::exit_program, caught only
// by host::run_program.
#pragma once

namespace machine {

struct ProgramExit {
    int code;
};

}  // namespace machine
