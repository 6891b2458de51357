#include "host/window_front_end.h"

#include "host/sdl_library.h"
#include "machine/screen_composer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace host {
namespace {

using machine::BoardDevice;
using machine::HostKey;

constexpr int SCREEN_WIDTH = BoardDevice::SCREEN_WIDTH;
constexpr int SCREEN_HEIGHT = BoardDevice::SCREEN_HEIGHT;
constexpr std::chrono::milliseconds DRAW_INTERVAL{16};  // about 60 redraws a second at most
constexpr int KEY_WAIT_TIMEOUT_MS = 100;

const SdlLibrary* sdl = nullptr;  // loaded by the first window asked for; the same for every later one

struct SpecialKey {
    SDL_Scancode scancode;
    HostKey key;
};

// Page Up and Page Down stand for ROLL UP and ROLL DOWN, Home for HOME/CLR.
constexpr std::array<SpecialKey, 9> SPECIAL_KEYS{{
    {SDL_SCANCODE_UP, HostKey::up},
    {SDL_SCANCODE_DOWN, HostKey::down},
    {SDL_SCANCODE_LEFT, HostKey::left},
    {SDL_SCANCODE_RIGHT, HostKey::right},
    {SDL_SCANCODE_PAGEUP, HostKey::roll_up},
    {SDL_SCANCODE_PAGEDOWN, HostKey::roll_down},
    {SDL_SCANCODE_HOME, HostKey::home},
    {SDL_SCANCODE_INSERT, HostKey::ins},
    {SDL_SCANCODE_DELETE, HostKey::del},
}};

// The byte of an ordinary key: space, return, ESC, digits (also on the keypad) and letters;
// 0 for keys the PC-98 program never sees.
uint8_t character_of(const SDL_Keysym& keysym) {
    SDL_Keycode code = keysym.sym;
    if (code == SDLK_SPACE) return ' ';
    if (code == SDLK_RETURN || code == SDLK_KP_ENTER) return 0x0D;
    if (code == SDLK_ESCAPE) return 0x1B;
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<uint8_t>(code);
    if (keysym.scancode >= SDL_SCANCODE_KP_1 && keysym.scancode <= SDL_SCANCODE_KP_9)
        return static_cast<uint8_t>('1' + (keysym.scancode - SDL_SCANCODE_KP_1));
    if (keysym.scancode == SDL_SCANCODE_KP_0) return '0';
    if (code >= SDLK_a && code <= SDLK_z) {
        bool upper = (keysym.mod & KMOD_SHIFT) != 0;
        return static_cast<uint8_t>(upper ? code - SDLK_a + 'A' : code);
    }
    return 0;
}

bool holds_screen(const SDL_Surface* surface, int scale) {
    return surface != nullptr && surface->w >= SCREEN_WIDTH * scale && surface->h >= SCREEN_HEIGHT * scale;
}

// One row of the screen widened `scale` times. The common 32-bit surface gets a copy of fixed
// size, which the compiler turns into one move per pixel.
template <int FIXED_BYTES>
void replicate_pixels(const uint8_t* source, uint8_t* out, int scale, int bytes_per_pixel = FIXED_BYTES) {
    const auto size = static_cast<size_t>(FIXED_BYTES != 0 ? FIXED_BYTES : bytes_per_pixel);
    for (int x = 0; x < SCREEN_WIDTH; ++x, source += size)
        for (int copy = 0; copy < scale; ++copy, out += size) std::memcpy(out, source, size);
}

int fitting_scale() {
    SDL_Rect usable{};
    if (sdl->GetDisplayUsableBounds(0, &usable) != 0) return 1;
    return std::max(1, std::min(usable.w / SCREEN_WIDTH, usable.h / SCREEN_HEIGHT));
}

}  // namespace

std::unique_ptr<WindowFrontEnd> WindowFrontEnd::open(int scale, std::string& error) {
    // The window surface is presented by the video driver itself (X11 shared memory), not
    // through a software OpenGL renderer, which costs several milliseconds a frame.
    const char* load_error = nullptr;
    sdl = sdl_library(load_error);
    if (sdl == nullptr) {
        error = load_error != nullptr ? load_error : "SDL cannot be loaded";
        return nullptr;
    }
    sdl->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (sdl->InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = sdl->GetError();
        return nullptr;
    }
    // Without a display server SDL falls back on drivers that draw nowhere; a window there
    // would wait for keys nobody can press.
    std::string_view driver = sdl->GetCurrentVideoDriver();
    if (driver == "offscreen" || driver == "dummy") {
        error = "no display server answers";
        sdl->QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    if (scale <= 0) scale = fitting_scale();
    SDL_Window* window = sdl->CreateWindow("MIRUPIX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                           SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale, SDL_WINDOW_SHOWN);
    if (window == nullptr || sdl->GetWindowSurface(window) == nullptr) {
        error = sdl->GetError();
        if (window != nullptr) sdl->DestroyWindow(window);
        sdl->QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::unique_ptr<WindowFrontEnd>(new WindowFrontEnd(window, scale));
}

WindowFrontEnd::WindowFrontEnd(SDL_Window* window, int scale)
    : window_(window), scale_(scale), screen_(SCREEN_WIDTH * SCREEN_HEIGHT * 3), shown_(screen_.size()) {
    const SDL_Surface* surface = sdl->GetWindowSurface(window_);
    converted_.resize(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT * surface->format->BytesPerPixel);
    show(screen_.data());
}

WindowFrontEnd::~WindowFrontEnd() {
    sdl->DestroyWindow(window_);
    sdl->QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowFrontEnd::poll(machine::Machine& machine) {
    handle_events(machine, 0);
    if (std::chrono::steady_clock::now() - last_draw_ >= DRAW_INTERVAL) redraw(machine);
}

void WindowFrontEnd::wait_for_key(machine::Machine& machine) {
    redraw(machine);
    while (!machine.keyboard.console_key_waiting() && !machine.break_pending)
        handle_events(machine, KEY_WAIT_TIMEOUT_MS);
}

void WindowFrontEnd::handle_events(machine::Machine& machine, int wait_ms) {
    SDL_Event event;
    bool have = wait_ms > 0 ? sdl->WaitEventTimeout(&event, wait_ms) != 0 : sdl->PollEvent(&event) != 0;
    for (; have; have = sdl->PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            machine.break_pending = true;  // closing the window is the break key
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            sdl->UpdateWindowSurface(window_);
        } else if (event.type == SDL_KEYDOWN) {
            follow_held_keys(machine);  // SHIFT as it stands when the key goes down
            const SDL_Keysym& keysym = event.key.keysym;
            auto special = std::find_if(SPECIAL_KEYS.begin(), SPECIAL_KEYS.end(),
                                        [&](const SpecialKey& row) { return row.scancode == keysym.scancode; });
            if (special != SPECIAL_KEYS.end()) {
                // Auto-repeat sends the code again, as the PC-98 keyboard does.
                machine.keyboard.key_down(special->key);
                held_[static_cast<size_t>(special - SPECIAL_KEYS.begin())] = true;
            } else if (uint8_t character = character_of(keysym); character != 0) {
                machine.keyboard.key_down(HostKey::character, character);
            }
        }
    }
    follow_held_keys(machine);
}

// Releases and SHIFT come from SDL's keyboard state rather than from events, so that a key let
// go while the window lost the focus is released too.
void WindowFrontEnd::follow_held_keys(machine::Machine& machine) {
    const Uint8* state = sdl->GetKeyboardState(nullptr);
    for (size_t i = 0; i < SPECIAL_KEYS.size(); ++i) {
        if (held_[i] && state[SPECIAL_KEYS[i].scancode] == 0) {
            machine.keyboard.key_up(SPECIAL_KEYS[i].key);
            held_[i] = false;
        }
    }
    bool shift = state[SDL_SCANCODE_LSHIFT] != 0 || state[SDL_SCANCODE_RSHIFT] != 0;
    if (shift != shift_) machine.keyboard.set_shift(shift);
    shift_ = shift;
}

void WindowFrontEnd::redraw(machine::Machine& machine) {
    last_draw_ = std::chrono::steady_clock::now();
    machine::compose_screen(machine, screen_.data());
    if (screen_ == shown_) return;
    show(screen_.data());
}

void WindowFrontEnd::show(const uint8_t* screen) {
    std::memcpy(shown_.data(), screen, shown_.size());
    SDL_Surface* surface = sdl->GetWindowSurface(window_);
    if (!holds_screen(surface, scale_)) return;
    const int bytes_per_pixel = surface->format->BytesPerPixel;
    const int row_bytes = SCREEN_WIDTH * bytes_per_pixel;
    sdl->ConvertPixels(SCREEN_WIDTH, SCREEN_HEIGHT, SDL_PIXELFORMAT_RGB24, screen, SCREEN_WIDTH * 3,
                       surface->format->format, converted_.data(), row_bytes);
    if (SDL_MUSTLOCK(surface)) sdl->LockSurface(surface);
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        // One scaled row is built from the source row, then copied down for the other scale - 1.
        uint8_t* first = pixels + static_cast<size_t>(y * scale_) * surface->pitch;
        const uint8_t* source = converted_.data() + static_cast<size_t>(y) * row_bytes;
        if (scale_ == 1) {
            std::memcpy(first, source, static_cast<size_t>(row_bytes));
        } else if (bytes_per_pixel == 4) {
            replicate_pixels<4>(source, first, scale_);
        } else {
            replicate_pixels<0>(source, first, scale_, bytes_per_pixel);
        }
        for (int copy = 1; copy < scale_; ++copy)
            std::memcpy(first + static_cast<size_t>(copy) * surface->pitch, first,
                        static_cast<size_t>(row_bytes) * scale_);
    }
    if (SDL_MUSTLOCK(surface)) sdl->UnlockSurface(surface);
    sdl->UpdateWindowSurface(window_);
}

std::vector<uint8_t> WindowFrontEnd::read_back() const {
    SDL_Surface* surface = sdl->GetWindowSurface(window_);
    const int width = SCREEN_WIDTH * scale_;
    const int height = SCREEN_HEIGHT * scale_;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    if (!holds_screen(surface, scale_)) return rgb;
    if (SDL_MUSTLOCK(surface)) sdl->LockSurface(surface);
    sdl->ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                       SDL_PIXELFORMAT_RGB24, rgb.data(), width * 3);
    if (SDL_MUSTLOCK(surface)) sdl->UnlockSurface(surface);
    return rgb;
}

}  // namespace host
