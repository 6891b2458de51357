// What --help and --version print: English, on standard output.
#pragma once

#include <string>

namespace host {

// The program's options with their defaults, the host options, the file-name and path rules,
// the keys, the exit codes and two examples.
std::string help_page();

// The project's version and the version of the program it runs (as its title line gives it).
std::string version_text();

}  // namespace host
