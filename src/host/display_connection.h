// The window's connection to its X server. Xlib ends the process with exit code 1 when the
// connection breaks (the window's client killed by xkill, the server gone) or the server refuses
// a request, from inside whatever call found it: no snapshot written, nothing given back. Told
// otherwise, it leaves a broken connection dead and the process running, and the window takes
// the loss for its closing.
#pragma once

struct SDL_Window;

namespace host {

// Before SDL opens its display: from now on a refused request is passed over, and a broken
// connection noted, instead of ending the process with Xlib's complaint. Nothing where the
// system has no libX11 of 1.7 or later.
void handle_display_errors();

// A broken connection of this window's X server leaves the process running from now on.
// Nothing is done for a window of another video driver (Wayland).
void watch_display_connection(SDL_Window* window);

// Whether the connection has broken; nothing may be asked of it any more.
bool display_connection_lost();

}  // namespace host
