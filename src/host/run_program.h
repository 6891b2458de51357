// One run of the program on a machine, as one MS-DOS process: the program's statics start
// afresh, its exit ends the run, and the exit code comes back.
#pragma once

#include <string>
#include <vector>

#include "machine/machine.h"

namespace host {

// arguments: what follows the program name on the command line, in UTF-8 as the host gives
// them; they reach the program as Shift-JIS.
int run_program(machine::Machine& machine, const std::vector<std::string>& arguments);

}  // namespace host
