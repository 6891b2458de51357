#include "host/web_front_end.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "machine/screen_composer.h"

namespace host {
namespace {

using machine::BoardDevice;
using machine::HostKey;

constexpr double DRAW_INTERVAL_MS = 16;  // about 60 redraws a second at most, as the window
constexpr int KEY_WAIT_TIMEOUT_MS = 100;
constexpr size_t SCREEN_BYTES = size_t{BoardDevice::SCREEN_WIDTH} * BoardDevice::SCREEN_HEIGHT * 3;

// The page (web/page.js) keeps the key events of the document in a queue; each is taken here, at
// the program's platform calls, never pushed into the machine from the browser's own handlers,
// which run while the program is suspended in the middle of a call.
enum KeyEventBits { DOWN = 1, SHIFT = 2, CONTROL = 4 };

EM_JS(int, take_key_event, (char* code, int size), {
    const event = Module.page.keyEvents.shift();
    if (event === undefined) return -1;
    stringToUTF8(event.code, code, size);
    return (event.down ? 1 : 0) | (event.shift ? 2 : 0) | (event.control ? 4 : 0);
});

// Returns when a key event is queued, or after the timeout.
EM_ASYNC_JS(void, wait_for_key_event, (int timeout_ms), { await Module.page.keyEventOrTimeout(timeout_ms); });

// One turn of the browser's event loop: it paints what was drawn and queues the keys pressed
// meanwhile. A message to itself, not a timer: a timer set again and again is held back to
// 4 ms a time.
EM_ASYNC_JS(void, give_browser_a_turn, (), { await Module.page.turn(); });

EM_JS(void, show_screen, (const uint8_t* rgb, int bytes),
      { Module.page.show(HEAPU8.subarray(rgb, rgb + bytes)); });

EM_JS(void, show_file_name, (const char* name), { Module.page.fileShown(UTF8ToString(name)); });

struct SpecialKey {
    std::string_view code;
    HostKey key;
};

// The DOM's names of the keys, which do not depend on the keyboard's layout. Page Up and Page
// Down stand for ROLL UP and ROLL DOWN, Home for HOME/CLR, as in the window.
constexpr std::array<SpecialKey, 9> SPECIAL_KEYS{{
    {"ArrowUp", HostKey::up},
    {"ArrowDown", HostKey::down},
    {"ArrowLeft", HostKey::left},
    {"ArrowRight", HostKey::right},
    {"PageUp", HostKey::roll_up},
    {"PageDown", HostKey::roll_down},
    {"Home", HostKey::home},
    {"Insert", HostKey::ins},
    {"Delete", HostKey::del},
}};

// The byte of an ordinary key, as the window gives it: space, return, ESC, digits (also on the
// keypad) and letters; 0 for keys the PC-98 program never sees.
uint8_t character_of(std::string_view code, bool shift) {
    if (code == "Space") return ' ';
    if (code == "Enter" || code == "NumpadEnter") return 0x0D;
    if (code == "Escape") return 0x1B;
    for (std::string_view prefix : {"Digit", "Numpad"})
        if (code.size() == prefix.size() + 1 && code.starts_with(prefix) && code.back() >= '0' && code.back() <= '9')
            return static_cast<uint8_t>(code.back());
    if (code.size() == 4 && code.starts_with("Key") && code.back() >= 'A' && code.back() <= 'Z')
        return static_cast<uint8_t>(shift ? code.back() : code.back() - 'A' + 'a');
    return 0;
}

class PageClock final : public machine::MachineClock {
public:
    Duration now() override {
        return std::chrono::duration_cast<Duration>(std::chrono::duration<double, std::milli>(emscripten_get_now()));
    }
    void sleep_until(Duration time) override {
        const double wait_ms = std::chrono::duration<double, std::milli>(time - now()).count();
        if (wait_ms > 0) emscripten_sleep(static_cast<unsigned>(std::ceil(wait_ms)));
    }
};

}  // namespace

PageFrontEnd::PageFrontEnd() : screen_(SCREEN_BYTES), shown_(SCREEN_BYTES, 1) {}

void PageFrontEnd::poll(machine::Machine& machine) {
    if (emscripten_get_now() - last_draw_ms_ < DRAW_INTERVAL_MS) return;
    redraw(machine);
    give_browser_a_turn();
    take_key_events(machine);
}

void PageFrontEnd::wait_for_key(machine::Machine& machine) {
    redraw(machine);
    take_key_events(machine);
    while (!machine.keyboard.console_key_waiting() && !machine.break_pending) {
        wait_for_key_event(KEY_WAIT_TIMEOUT_MS);
        take_key_events(machine);
    }
}

void PageFrontEnd::file_opened(const std::string& host_path) {
    show_file_name(host_path.substr(host_path.rfind('/') + 1).c_str());
}

void PageFrontEnd::take_key_events(machine::Machine& machine) {
    char code_text[32];
    for (int event; (event = take_key_event(code_text, sizeof code_text)) >= 0;) {
        const std::string_view code = code_text;
        const bool down = (event & DOWN) != 0;
        const bool shift = (event & SHIFT) != 0;
        machine.keyboard.set_shift(shift);  // as it stands when the key goes down or up
        if (down && (event & CONTROL) != 0 && code == "KeyC") {
            machine.break_pending = true;
            continue;
        }
        auto special = std::find_if(SPECIAL_KEYS.begin(), SPECIAL_KEYS.end(),
                                    [&](const SpecialKey& row) { return row.code == code; });
        if (special != SPECIAL_KEYS.end()) {
            auto index = static_cast<size_t>(special - SPECIAL_KEYS.begin());
            // Auto-repeat sends the code again, as the PC-98 keyboard does.
            if (down) machine.keyboard.key_down(special->key);
            else if (held_[index]) machine.keyboard.key_up(special->key);
            held_[index] = down;
        } else if (uint8_t character = down ? character_of(code, shift) : 0; character != 0) {
            machine.keyboard.key_down(HostKey::character, character);
        }
    }
}

void PageFrontEnd::redraw(machine::Machine& machine) {
    last_draw_ms_ = emscripten_get_now();
    machine::compose_screen(machine, screen_.data());
    if (screen_ == shown_) return;
    shown_ = screen_;
    show_screen(shown_.data(), static_cast<int>(shown_.size()));
}

machine::MachineClock& page_clock() {
    static PageClock clock;
    return clock;
}

}  // namespace host
