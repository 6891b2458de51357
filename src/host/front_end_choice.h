// The front end that --display asks for.
#pragma once

#include <memory>
#include <string>

#include "host/host_options.h"
#include "machine/machine.h"

namespace host {

// auto: the window when a display server answers, else the controlling terminal when standard
// output is that terminal (whatever standard input is), else none. nullptr for none; also,
// with the reason in `error`, when the front end asked for by name cannot be had.
std::unique_ptr<machine::FrontEnd> open_front_end(const HostSettings& settings, std::string& error);

// Where the text screen's glyphs will be drawn (the window, the snapshot; the terminal shows its
// own characters) reads their font now; when it cannot be read, says so on standard error, and
// the screen shows the picture alone.
void check_text_font(const machine::FrontEnd* front_end, const HostSettings& settings);

}  // namespace host
