/*
 * Fills a table of SDL function pointers by looking each one up by name in the shared library,
 * with library_calls() given the library's name, the function that fills the table and the place
 * for the error.
 */
#include "host/sdl_library.h"

#include "host/library_calls.h"

namespace host {

// Its calls hold no state of the program's runs.
const SdlLibrary* sdl_library(const char*& error) {
    // The name with its ABI number is the one that the runtime library carries on Linux; plain
    // libSDL2.so usually comes with the development files only.
    return library_calls<SdlLibrary>(
        "libSDL2-2.0.so.0",
        [](void* library, SdlLibrary& calls) {
            // The chain stops at the first name that is not found and the function returns false,
            // with the later pointers not looked up, so a table counts only when all of it was
            // filled. A new field of SdlLibrary needs its line here too, with the SDL_ prefix that
            // the field's own name lacks.
            return look_up(library, "SDL_SetHint", calls.SetHint) &&
                   look_up(library, "SDL_InitSubSystem", calls.InitSubSystem) &&
                   look_up(library, "SDL_QuitSubSystem", calls.QuitSubSystem) &&
                   look_up(library, "SDL_GetError", calls.GetError) &&
                   look_up(library, "SDL_GetCurrentVideoDriver", calls.GetCurrentVideoDriver) &&
                   look_up(library, "SDL_GetDisplayUsableBounds", calls.GetDisplayUsableBounds) &&
                   look_up(library, "SDL_CreateWindow", calls.CreateWindow) &&
                   look_up(library, "SDL_DestroyWindow", calls.DestroyWindow) &&
                   look_up(library, "SDL_GetWindowSurface", calls.GetWindowSurface) &&
                   look_up(library, "SDL_UpdateWindowSurface", calls.UpdateWindowSurface) &&
                   look_up(library, "SDL_LockSurface", calls.LockSurface) &&
                   look_up(library, "SDL_UnlockSurface", calls.UnlockSurface) &&
                   look_up(library, "SDL_ConvertPixels", calls.ConvertPixels) &&
                   look_up(library, "SDL_PollEvent", calls.PollEvent) &&
                   look_up(library, "SDL_WaitEventTimeout", calls.WaitEventTimeout) &&
                   look_up(library, "SDL_GetKeyboardState", calls.GetKeyboardState) &&
                   look_up(library, "SDL_SetWindowTitle", calls.SetWindowTitle) &&
                   look_up(library, "SDL_SetWindowMinimumSize", calls.SetWindowMinimumSize) &&
                   look_up(library, "SDL_SetWindowFullscreen", calls.SetWindowFullscreen) &&
                   look_up(library, "SDL_GetWindowFlags", calls.GetWindowFlags) &&
                   look_up(library, "SDL_FillRect", calls.FillRect) &&
                   look_up(library, "SDL_LogSetOutputFunction", calls.LogSetOutputFunction) &&
                   look_up(library, "SDL_GetWindowWMInfo", calls.GetWindowWMInfo);
        },
        error);
}

}  // namespace host
