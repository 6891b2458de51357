// The machine that the host options ask for, set up alike by every entry point (the desktop's
// main, the web page's): the keyboard's script, the board's place, expanded memory, the console.
#pragma once

#include <string>

#include "host/host_options.h"
#include "machine/machine.h"

namespace host {

// The program's own code for a bad command line serves the host's refusals too: a bad host
// option, a key script or an output file that cannot serve, a front end that cannot be had.
constexpr int HOST_ERROR = 2;

// Says why on standard error, as every refusal of the host: "mirupix: ...".
int refuse(const std::string& error);

// False, with the reason in `error`, when the key script cannot be read.
bool set_up_machine(machine::Machine& machine, const HostSettings& settings, std::string& error);

}  // namespace host
