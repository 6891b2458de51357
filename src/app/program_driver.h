// The run over one file or over every file that matches a wildcard, and the end of the run.
#pragma once

#include <cstdint>

#include "app/command_line.h"

namespace app {

constexpr int16_t ESC_KEY = 0x1B;

// One file: open, announce, decode, close, Viewer, then all the file took given back. path is nullptr
// when it did not fit its room, which counts as a file that cannot be opened; once open, it is
// made printable where it lies (decoding overwrites its room anyway).
void run_file(char* path, bool first);
void run_single_file(const FileName& name);
void run_wildcard(const FileName& name);
// The board handed back after the last file, as the exit mode says.
void apply_exit_mode();

}  // namespace app
