// The window's connection to its X server. Xlib ends the process with exit code 1 when the
// connection breaks (the window's client killed by xkill, the server gone) or the server refuses
// a request, from inside whatever call found it: no snapshot written, nothing given back. Told
// otherwise, it leaves a broken connection dead and the process running, and the window takes
// the loss for its closing.
#pragma once

struct SDL_Window;

namespace host {

// From now on a broken connection of this window's X server is noted, and a refused request
// passed over, instead of ending the process. Nothing is done for a window of another video
// driver (Wayland).
void watch_display_connection(SDL_Window* window);

// Whether the connection has broken; nothing may be asked of it any more.
bool display_connection_lost();

}  // namespace host
