#include "host/front_end_choice.h"

#include <unistd.h>

#include "host/terminal_front_end.h"
#include "host/window_front_end.h"

namespace host {

std::unique_ptr<machine::FrontEnd> open_front_end(Display display, int scale, std::string& error) {
    if (display == Display::none) return nullptr;
    if (display == Display::window || display == Display::automatic) {
        std::string window_error;
        if (auto window = WindowFrontEnd::open(scale, window_error)) return window;
        if (display == Display::window) {
            error = "--display=window: no window can be opened (" + window_error + ")";
            return nullptr;
        }
    }
    if (auto terminal = TerminalFrontEnd::open(STDIN_FILENO, STDOUT_FILENO)) return terminal;
    if (display == Display::terminal) error = "--display=terminal: standard input and output must be a terminal";
    return nullptr;
}

}  // namespace host
