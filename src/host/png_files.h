// The machine's pictures as PNG files, written when the process ends: the monitor's screen
// (--snapshot, screen_composer.h) and the board's whole frame memory (--frame-dump).
#pragma once

#include <string>

#include "machine/machine.h"

namespace host {

// Whether PNG files can be written at all (libpng is loaded at the first ask); false with the
// reason in `error`.
bool can_write_png(std::string& error);
// False when the file cannot be written.
bool write_snapshot(const machine::Machine& machine, const std::string& path);
// display().frame_width x display().frame_lines pixels, in frame order.
bool write_frame_dump(const machine::BoardDevice& board, const std::string& path);

}  // namespace host
