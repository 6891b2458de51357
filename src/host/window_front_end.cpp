#include "host/window_front_end.h"

#include "host/display_connection.h"
#include "host/sdl_library.h"
#include "machine/screen_composer.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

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

// Ctrl-C, as on the PC-98 and in a terminal; closing the window does the same.
bool is_break_key(const SDL_Keysym& keysym) { return keysym.sym == SDLK_c && (keysym.mod & KMOD_CTRL) != 0; }

// The libraries under SDL write their complaints straight to standard error (Wayland's
// "XDG_RUNTIME_DIR is invalid or not set", for one) while the video driver starts: not the
// user's business, who hears from us whether a window opened and why not.
class QuietStandardError {
public:
    QuietStandardError() : saved_(dup(STDERR_FILENO)) {
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_;
};

void drop_sdl_log(void*, int, SDL_LogPriority, const char*) {}

// One row of the screen spread over the shown width: each output pixel is the source pixel that
// `columns` names (nearest neighbour, so every pixel stays sharp). The common 32-bit surface gets
// a copy of fixed size, which the compiler turns into one move per pixel.
template <int FIXED_BYTES>
void spread_row(const uint8_t* source, uint8_t* out, const std::vector<uint32_t>& columns, int bytes_per_pixel = FIXED_BYTES) {
    const auto size = static_cast<size_t>(FIXED_BYTES != 0 ? FIXED_BYTES : bytes_per_pixel);
    for (uint32_t column : columns) {
        std::memcpy(out, source + column, size);
        out += size;
    }
}

// The desktop's usable area; the screen's own size when it is not known.
SDL_Rect usable_area(Aspect aspect) {
    SDL_Rect usable{};
    if (sdl->GetDisplayUsableBounds(0, &usable) == 0) return usable;
    const Placement unit = unit_screen(aspect);
    return {0, 0, unit.width, unit.height};
}

}  // namespace

std::unique_ptr<WindowFrontEnd> WindowFrontEnd::open(const HostSettings& settings, std::string& error) {
    // The window surface is presented by the video driver itself (X11 shared memory), not
    // through a software OpenGL renderer, which costs several milliseconds a frame.
    const char* load_error = nullptr;
    sdl = sdl_library(load_error);
    if (sdl == nullptr) {
        error = load_error != nullptr ? load_error : "SDL cannot be loaded";
        return nullptr;
    }
    sdl->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    sdl->LogSetOutputFunction(drop_sdl_log, nullptr);
    std::string note;  // for standard error, once it is ours again
    std::unique_ptr<WindowFrontEnd> opened = open_quietly(settings, note, error);
    if (!note.empty()) std::fprintf(stderr, "mirupix: %s\n", note.c_str());
    return opened;
}

std::unique_ptr<WindowFrontEnd> WindowFrontEnd::open_quietly(const HostSettings& settings, std::string& note,
                                                              std::string& error) {
    QuietStandardError quiet;
    handle_display_errors();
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
    // The factor asked for where the desktop holds it, else the largest that fits: a larger one
    // would put the window partly off the screen. --fill without a factor: as large as it fits.
    const SDL_Rect usable = usable_area(settings.aspect);
    const Placement unit = unit_screen(settings.aspect);
    const int fitting = whole_factor(usable.w, usable.h, settings.aspect);
    const int factor = settings.scale > 0 ? std::min(settings.scale, fitting) : fitting;
    if (settings.scale > factor)
        note = "--scale=" + std::to_string(settings.scale) + " does not fit the desktop (" + std::to_string(usable.w) +
               " x " + std::to_string(usable.h) + "): the window opens at scale " + std::to_string(factor);
    const Placement opening = settings.fill && settings.scale == 0
                                  ? place_screen(usable.w, usable.h, true, settings.aspect)
                                  : Placement{0, 0, unit.width * factor, unit.height * factor};
    SDL_Window* window = sdl->CreateWindow("MIRUPIX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opening.width,
                                           opening.height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (window == nullptr || sdl->GetWindowSurface(window) == nullptr) {
        error = sdl->GetError();
        if (window != nullptr) sdl->DestroyWindow(window);
        sdl->QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    sdl->SetWindowMinimumSize(window, unit.width, unit.height);
    watch_display_connection(window);
    return std::unique_ptr<WindowFrontEnd>(new WindowFrontEnd(window, settings));
}

WindowFrontEnd::WindowFrontEnd(SDL_Window* window, const HostSettings& settings)
    : window_(window), fill_(settings.fill), aspect_(settings.aspect), screen_(SCREEN_WIDTH * SCREEN_HEIGHT * 3),
      shown_(screen_.size()) {
    present();
}

WindowFrontEnd::~WindowFrontEnd() {
    if (display_connection_lost()) return;  // the server has let go of everything
    sdl->DestroyWindow(window_);
    sdl->QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowFrontEnd::poll(machine::Machine& machine) {
    handle_events(machine, 0);
    if (std::chrono::steady_clock::now() - last_draw_ >= DRAW_INTERVAL) redraw(machine);
}

void WindowFrontEnd::file_opened(const std::string& host_path) {
    set_title("MIRUPIX — " + host_path.substr(host_path.rfind('/') + 1) + place_);
}

void WindowFrontEnd::place_in_list(size_t number, size_t count) {
    place_ = count > 1 ? " [" + std::to_string(number) + "/" + std::to_string(count) + "]" : "";
}

void WindowFrontEnd::show_last_screen(machine::Machine& machine, int exit_code) {
    if (closing_) return;
    set_title("MIRUPIX — ended (exit " + std::to_string(exit_code) + ") — any key closes");
    // Keys typed ahead that the program never read would end the hold before it is seen.
    while (machine.keyboard.console_key_waiting()) machine.keyboard.console_read_char();
    machine.wait_for_person();
}

void WindowFrontEnd::set_title(const std::string& title) {
    if (display_connection_lost()) return;
    // Xlib writes the title into the window's properties by the C library's character type,
    // which is ASCII ("C") in a process that never chose a locale: everything past ASCII would
    // be lost on the way.
    const std::string character_type = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C.UTF-8");
    sdl->SetWindowTitle(window_, title.c_str());
    std::setlocale(LC_CTYPE, character_type.c_str());
}

void WindowFrontEnd::wait_for_key(machine::Machine& machine) {
    redraw(machine);
    while (machine.awaiting_key())
        handle_events(machine, KEY_WAIT_TIMEOUT_MS);
}

void WindowFrontEnd::handle_events(machine::Machine& machine, int wait_ms) {
    SDL_Event event;
    bool have = wait_ms > 0 ? sdl->WaitEventTimeout(&event, wait_ms) != 0 : sdl->PollEvent(&event) != 0;
    for (; have && !display_connection_lost(); have = sdl->PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && is_break_key(event.key.keysym))) {
            closing_ = true;
            machine.break_pending = true;
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            sdl->UpdateWindowSurface(window_);
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            present();  // on the new surface, at the factor that fits it
        } else if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_F11) {
            if (event.key.repeat == 0) toggle_full_screen();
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
    if (display_connection_lost()) {
        if (!closing_) std::fputs("mirupix: the connection to the display was lost: the window is taken as closed\n", stderr);
        closing_ = true;
        machine.break_pending = true;
        return;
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

void WindowFrontEnd::toggle_full_screen() {
    bool full = (sdl->GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    sdl->SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowFrontEnd::redraw(machine::Machine& machine) {
    last_draw_ = std::chrono::steady_clock::now();
    machine::compose_screen(machine, screen_.data());
    if (screen_ == shown_) return;
    show(screen_.data());
}

void WindowFrontEnd::show(const uint8_t* screen) {
    std::memcpy(shown_.data(), screen, shown_.size());
    present();
}

void WindowFrontEnd::present() {
    // The surface is made anew when the window's size changes; so is the border around the screen.
    SDL_Surface* surface = display_connection_lost() ? nullptr : sdl->GetWindowSurface(window_);
    if (surface == nullptr) return;
    const Placement at = place_screen(surface->w, surface->h, fill_, aspect_);
    if (at.left < 0 || at.top < 0) return;  // smaller than the screen at a whole factor of 1
    placement_ = at;
    const int bytes_per_pixel = surface->format->BytesPerPixel;
    const int row_bytes = SCREEN_WIDTH * bytes_per_pixel;
    converted_.resize(static_cast<size_t>(row_bytes) * SCREEN_HEIGHT);
    sdl->ConvertPixels(SCREEN_WIDTH, SCREEN_HEIGHT, SDL_PIXELFORMAT_RGB24, shown_.data(), SCREEN_WIDTH * 3,
                       surface->format->format, converted_.data(), row_bytes);
    columns_.resize(static_cast<size_t>(at.width));
    for (int x = 0; x < at.width; ++x)
        columns_[static_cast<size_t>(x)] = static_cast<uint32_t>(x * SCREEN_WIDTH / at.width * bytes_per_pixel);
    if (at.left > 0 || at.top > 0) sdl->FillRect(surface, nullptr, 0);  // black: all bits of every channel clear
    if (SDL_MUSTLOCK(surface)) sdl->LockSurface(surface);
    auto* pixels = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(at.top) * surface->pitch +
                   static_cast<size_t>(at.left) * bytes_per_pixel;
    const auto shown_row_bytes = static_cast<size_t>(at.width) * bytes_per_pixel;
    int last_source_row = -1;
    for (int y = 0; y < at.height; ++y) {
        // A row that shows the same source row as the one above it is a copy of that one.
        uint8_t* row = pixels + static_cast<size_t>(y) * surface->pitch;
        const int source_row = y * SCREEN_HEIGHT / at.height;
        if (source_row == last_source_row) {
            std::memcpy(row, row - surface->pitch, shown_row_bytes);
            continue;
        }
        last_source_row = source_row;
        const uint8_t* source = converted_.data() + static_cast<size_t>(source_row) * row_bytes;
        if (bytes_per_pixel == 4) {
            spread_row<4>(source, row, columns_);
        } else {
            spread_row<0>(source, row, columns_, bytes_per_pixel);
        }
    }
    if (SDL_MUSTLOCK(surface)) sdl->UnlockSurface(surface);
    sdl->UpdateWindowSurface(window_);
}

WindowFrontEnd::Size WindowFrontEnd::size() const {
    const SDL_Surface* surface = sdl->GetWindowSurface(window_);
    return surface == nullptr ? Size{0, 0} : Size{surface->w, surface->h};
}

std::vector<uint8_t> WindowFrontEnd::read_back() const {
    SDL_Surface* surface = sdl->GetWindowSurface(window_);
    if (surface == nullptr) return {};
    std::vector<uint8_t> rgb(static_cast<size_t>(surface->w) * surface->h * 3);
    if (SDL_MUSTLOCK(surface)) sdl->LockSurface(surface);
    sdl->ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                       SDL_PIXELFORMAT_RGB24, rgb.data(), surface->w * 3);
    if (SDL_MUSTLOCK(surface)) sdl->UnlockSurface(surface);
    return rgb;
}

}  // namespace host
