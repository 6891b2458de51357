#include "host/display_connection.h"

#include <SDL_syswm.h>

#include "host/library_calls.h"
#include "host/sdl_library.h"

namespace host {
namespace {

// The library SDL's X11 driver loads too (the same copy).
struct XlibCalls {
    decltype(&XSetErrorHandler) SetErrorHandler;
    decltype(&XSetIOErrorHandler) SetIOErrorHandler;
    decltype(&XSetIOErrorExitHandler) SetIOErrorExitHandler;  // from libX11 1.7 on
};

const XlibCalls* xlib() {
    const char* error = nullptr;
    return library_calls<XlibCalls>(
        "libX11.so.6",
        [](void* library, XlibCalls& calls) {
            return look_up(library, "XSetErrorHandler", calls.SetErrorHandler) &&
                   look_up(library, "XSetIOErrorHandler", calls.SetIOErrorHandler) &&
                   look_up(library, "XSetIOErrorExitHandler", calls.SetIOErrorExitHandler);
        },
        error);
}

bool lost = false;  // only the program's thread calls Xlib

// Xlib's own handler prints its complaint; the window says in its own words what follows.
int note_loss(Display*) {
    lost = true;
    return 0;
}

// Returning is what keeps the process alive.
void stay(Display*, void*) {}

// A request the server refused, such as SDL waking its own event wait through a window that is
// already gone as the window closes, is no reason to end the run, which Xlib's own handler does
// with exit code 1.
int pass_over(Display*, XErrorEvent*) { return 0; }

}  // namespace

void handle_display_errors() {
    if (const XlibCalls* calls = xlib()) {
        calls->SetErrorHandler(pass_over);
        calls->SetIOErrorHandler(note_loss);
    }
}

void watch_display_connection(SDL_Window* window) {
    const char* error = nullptr;
    const SdlLibrary* sdl = sdl_library(error);
    const XlibCalls* calls = xlib();
    SDL_SysWMinfo info{};
    SDL_VERSION(&info.version);
    if (sdl == nullptr || calls == nullptr || sdl->GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11)
        return;
    calls->SetIOErrorExitHandler(info.info.x11.display, stay, nullptr);
}

bool display_connection_lost() { return lost; }

}  // namespace host
