// The SDL calls of the window front end, looked up in the shared library when a window is first
// asked for. A run without a window never loads SDL and the fifty libraries it pulls in, whose
// loading costs a process several milliseconds.
#pragma once

#include <SDL.h>

// Declared in SDL_syswm.h, which brings Xlib's macros with it; only display_connection.cpp needs it.
struct SDL_SysWMinfo;

namespace host {

struct SdlLibrary {
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_GetError) GetError;
    decltype(&SDL_GetCurrentVideoDriver) GetCurrentVideoDriver;
    decltype(&SDL_GetDisplayUsableBounds) GetDisplayUsableBounds;
    decltype(&SDL_CreateWindow) CreateWindow;
    decltype(&SDL_DestroyWindow) DestroyWindow;
    decltype(&SDL_GetWindowSurface) GetWindowSurface;
    decltype(&SDL_UpdateWindowSurface) UpdateWindowSurface;
    decltype(&SDL_LockSurface) LockSurface;
    decltype(&SDL_UnlockSurface) UnlockSurface;
    decltype(&SDL_ConvertPixels) ConvertPixels;
    decltype(&SDL_PollEvent) PollEvent;
    decltype(&SDL_WaitEventTimeout) WaitEventTimeout;
    decltype(&SDL_GetKeyboardState) GetKeyboardState;
    decltype(&SDL_SetWindowTitle) SetWindowTitle;
    decltype(&SDL_SetWindowMinimumSize) SetWindowMinimumSize;
    decltype(&SDL_SetWindowFullscreen) SetWindowFullscreen;
    decltype(&SDL_GetWindowFlags) GetWindowFlags;
    decltype(&SDL_FillRect) FillRect;
    decltype(&SDL_LogSetOutputFunction) LogSetOutputFunction;
    SDL_bool(SDLCALL* GetWindowWMInfo)(SDL_Window*, SDL_SysWMinfo*);
};

// The calls, loaded on the first use and kept for the life of the process; nullptr, with the
// reason in `error`, when the library or one of its calls cannot be found.
const SdlLibrary* sdl_library(const char*& error);

}  // namespace host
