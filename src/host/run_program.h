// One run of the program on a machine, as one MS-DOS process: the program's statics start
// afresh, its exit ends the run, and the exit code comes back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/host_options.h"
#include "machine/machine.h"

namespace host {

// arguments: what follows the program name on the command line, as the host gives them; in
// UTF-8 they reach the program as Shift-JIS, and an argument that is not UTF-8 (a name in
// Shift-JIS, from a PC-98's disk) reaches it byte for byte.
int run_program(machine::Machine& machine, const std::vector<std::string>& arguments);

// A command line with several file names, as a shell's wildcard gives them: one run for each
// name, in order, each with all the options and on the same machine (the board stays as the last
// run left it), as a DOS batch file looping over the names would. A file that cannot be opened or
// holds bad data does not stop the sequence; ESC, the break key, and every run that the next
// one would end the same way (usage shown, command line refused, no board, no memory) do.
// Only the names before "--" make runs: what follows it goes to every run as it stands, so that
// names after it are the program's own (which takes one). Returns 0 when every run ended with 0,
// else the code of the last run that failed. With one name or none, it is one run.
// After each run that fails, its line in English goes to `report` (program_messages.h),
// naming the file as the user typed it, or under the program's own wildcard the one it was on.
int run_for_each_file(machine::Machine& machine, const HostCommandLine& command_line,
                      const std::function<void(const std::string& line)>& report = {});

}  // namespace host
