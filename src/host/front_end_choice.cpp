#include "host/front_end_choice.h"

#include <cstdio>
#include <cstdlib>

#include "host/terminal_front_end.h"
#include "host/window_front_end.h"
#include "machine/text_font.h"

namespace host {

namespace {

// Where no display server is named, auto does not even ask SDL: its probing would print the
// complaints of the libraries it tries on standard error.
bool display_server_named() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<machine::FrontEnd> open_front_end(const HostSettings& settings, std::string& error) {
    const Display display = settings.display;
    if (display == Display::none) return nullptr;
    if (display == Display::window || (display == Display::automatic && display_server_named())) {
        std::string window_error;
        if (auto window = WindowFrontEnd::open(settings, window_error)) return window;
        if (display == Display::window) {
            error = "--display=window: no window can be opened (" + window_error + ")";
            return nullptr;
        }
    }
    // On a pipe or a file, auto gives the listing alone: the screen on the terminal would fight
    // the reader of the pipe (less) for it, or hide what the shell shows.
    if (display == Display::automatic && !TerminalFrontEnd::standard_output_is_controlling_terminal()) return nullptr;
    if (auto terminal = TerminalFrontEnd::open_controlling_terminal()) return terminal;
    if (display == Display::terminal) error = "--display=terminal: there is no terminal (/dev/tty cannot be opened)";
    return nullptr;
}

void check_text_font(const machine::FrontEnd* front_end, const HostSettings& settings) {
    bool glyphs_drawn = dynamic_cast<const WindowFrontEnd*>(front_end) != nullptr || !settings.snapshot_file.empty();
    std::string error;
    if (settings.text_plane && glyphs_drawn && machine::text_font(error) == nullptr)
        std::fprintf(stderr, "mirupix: %s: the text screen is left out\n", error.c_str());
}

}  // namespace host
