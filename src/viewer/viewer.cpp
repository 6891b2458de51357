#include "viewer/viewer.h"

#include <algorithm>
#include <array>

#include "services/console_control.h"
#include "board/board_driver.h"
#include "ems/ems_line_store.h"
#include "services/decoder_state.h"
#include "services/output_mode.h"
#include "platform/platform.h"

namespace viewer {
namespace {

using jpeg::state;

constexpr int16_t SCREEN_WIDTH = 640;
constexpr int16_t SCREEN_LINES = 400;
constexpr char BELL = 7;
constexpr uint8_t CURSOR_KEY_GROUP = 7;
constexpr uint8_t SHIFT_BIT = 0x01;

// The zoom states in order from the smallest picture to the largest; the caps are the screen
// divided by the factor: how much of the frame the screen holds.
struct ZoomState {
    int16_t factor;  // negative for a reduction
    int16_t width_cap;
    int16_t height_cap;
};
constexpr std::array<ZoomState, 6> ZOOM_STATES = {{
    {-4, 2560, 1600},
    {-2, 1280, 800},
    {1, 640, 400},
    {2, 320, 200},
    {4, 160, 100},
    {8, 80, 50},
}};
constexpr int NORMAL_SCALE = 2;  // the index of factor 1
constexpr int SMALLEST = 0;
constexpr int LARGEST = static_cast<int>(ZOOM_STATES.size()) - 1;

struct View {
    bool ems;       // the EMS form: lines outside the frame are swapped in from the line store
    int16_t T;      // picture height in display lines
    int16_t x;      // frame column at the left edge of the screen
    int16_t y;      // picture line at the top of the screen
    int zoom;       // index into ZOOM_STATES
    int16_t W;      // frame pixels on view
    int16_t H;      // picture lines on view
    int16_t min_y;  // first line that can be shown
    int16_t B;      // EMS form: the frame holds picture lines B to B + frame_height - 1
};

enum class Direction : uint8_t { up, down, left, right };
enum class Command : uint8_t { scroll_while_held, scroll_to_edge, zoom_in, zoom_out, home, end };

struct KeyBinding {
    uint8_t code;
    Command command;
    Direction direction;
    uint8_t held_bit;  // the key's bit in key group 7, for scroll_while_held
};

constexpr uint8_t ESC = 0x1B;
constexpr KeyBinding KEYS[] = {
    {app::CURSOR_UP_CODE, Command::scroll_while_held, Direction::up, 0x04},
    {app::CURSOR_DOWN_CODE, Command::scroll_while_held, Direction::down, 0x20},
    {app::CURSOR_LEFT_CODE, Command::scroll_while_held, Direction::left, 0x08},
    {app::CURSOR_RIGHT_CODE, Command::scroll_while_held, Direction::right, 0x10},
    {'8', Command::scroll_to_edge, Direction::up, 0},
    {'2', Command::scroll_to_edge, Direction::down, 0},
    {'4', Command::scroll_to_edge, Direction::left, 0},
    {'6', Command::scroll_to_edge, Direction::right, 0},
    {app::ROLL_UP_CODE, Command::zoom_in, Direction::up, 0},
    {app::ROLL_DOWN_CODE, Command::zoom_out, Direction::up, 0},
    {app::HOME_CODE, Command::home, Direction::up, 0},
    {' ', Command::end, Direction::up, 0},
    {'\r', Command::end, Direction::up, 0},
    {ESC, Command::end, Direction::up, 0},
};

const KeyBinding* find_binding(uint8_t code) {
    for (const KeyBinding& binding : KEYS)
        if (binding.code == code) return &binding;
    return nullptr;
}

void ring_bell() { platform::console_write(&BELL, 1); }

// The height of all the images of the file together, in lines as the mode drew them. The plain
// form counts in these lines also for a single picture taller than the frame whose lines could
// not be kept in EMS: the frame then holds its last frame_height lines, in ring order, and the
// drawing left the origin at its bottom. Counted in display_height (the frame's height then),
// the view would jump to other lines at the first key and show the ring's seam.
int16_t picture_height() {
    const int32_t lines = int32_t{state.image_top} + state.image_height;
    const output::Reduction reduction = output::output_mode(state.output_mode).reduction;
    return static_cast<int16_t>(output::drawn_lines(reduction, lines, state.scale_y));
}

// W and H of the view's zoom state.
void size_view(View& v) {
    const ZoomState& zoom = ZOOM_STATES[static_cast<size_t>(v.zoom)];
    v.W = std::min(state.display_width, zoom.width_cap);
    v.H = std::min(v.T, zoom.height_cap);
    if (zoom.factor < 0) {
        if (v.ems) v.W = std::min(v.W, state.frame_width);
        v.H = std::min(v.H, state.frame_height);
    }
}

View start_view(bool ems) {
    View v{};
    v.ems = ems;
    v.T = ems ? state.display_height : picture_height();
    v.zoom = NORMAL_SCALE;
    v.x = 0;
    v.y = v.T > SCREEN_LINES ? static_cast<int16_t>(v.T - SCREEN_LINES) : int16_t{0};
    size_view(v);
    if (ems) {
        v.min_y = static_cast<int16_t>(state.display_height - state.ems_lines);
        v.B = state.display_height > state.frame_height ? static_cast<int16_t>(state.display_height - state.frame_height)
                                                         : int16_t{0};
    } else {
        v.min_y = v.T > state.frame_height ? static_cast<int16_t>(v.T - state.frame_height) : int16_t{0};
    }
    return v;
}

// In the reduced states the board shows whole groups of lines, so the origin line is rounded
// up to the reduction.
void send_origin(const View& v, bool rounded) {
    int16_t reduction = static_cast<int16_t>(-ZOOM_STATES[static_cast<size_t>(v.zoom)].factor);
    int16_t line = v.y;
    if (rounded && reduction > 1) line = static_cast<int16_t>((line + reduction - 1) / reduction * reduction);
    board::set_origin(v.x, line);
}

// One line or column; false when the edge stopped it.
bool scroll_step(View& v, Direction direction) {
    switch (direction) {
        case Direction::up:
            if (v.y - 1 < v.min_y) {
                v.y = v.min_y;
                return false;
            }
            --v.y;
            if (v.ems && v.y < v.B) {
                --v.B;
                ems::ems_swap_line(v.B);
            }
            break;
        case Direction::down:
            if (v.y + 1 > v.T - v.H) {
                v.y = static_cast<int16_t>(v.T - v.H);
                return false;
            }
            ++v.y;
            if (v.ems && v.y + v.H > v.B + state.frame_height) {
                ems::ems_swap_line(v.B);
                ++v.B;
            }
            break;
        case Direction::left:
            if (v.x - 1 < 0) {
                v.x = 0;
                return false;
            }
            --v.x;
            break;
        case Direction::right:
            if (v.x + 1 > state.display_width - v.W) {
                v.x = static_cast<int16_t>(state.display_width - v.W);
                return false;
            }
            ++v.x;
            break;
    }
    send_origin(v, v.ems);
    return true;
}

void flush_key_buffer() {
    while (platform::bios_key_waiting()) platform::bios_read_key();
}

// Without SHIFT one step per turn while the key is down, the auto-repeat codes thrown away;
// with SHIFT one step per key code.
void scroll_while_held(View& v, const KeyBinding& key) {
    while ((platform::key_group_state(CURSOR_KEY_GROUP) & key.held_bit) != 0) {
        scroll_step(v, key.direction);
        flush_key_buffer();
        if ((platform::shift_state() & SHIFT_BIT) != 0) break;
    }
    flush_key_buffer();
}

void scroll_to_edge(View& v, Direction direction) {
    while (!platform::console_input_ready())
        if (!scroll_step(v, direction)) break;
    if (platform::console_input_ready()) platform::console_read_char();
}

// The moves are half the change of the view's size, so that its centre stays where it was
// unless a bound intervenes.
void change_zoom(View& v, int to) {
    const ZoomState& from = ZOOM_STATES[static_cast<size_t>(v.zoom)];
    const ZoomState& next = ZOOM_STATES[static_cast<size_t>(to)];
    int16_t dx = static_cast<int16_t>((from.width_cap - next.width_cap) / 2);
    int16_t dy = static_cast<int16_t>((from.height_cap - next.height_cap) / 2);
    bool zooming_in = to > v.zoom;
    v.zoom = to;
    size_view(v);

    v.x = static_cast<int16_t>(v.x + dx);
    v.x = std::max<int16_t>(v.x, 0);
    v.x = std::min<int16_t>(v.x, static_cast<int16_t>(state.display_width - v.W));
    if (!v.ems) {
        v.y = static_cast<int16_t>(v.y + dy);
        v.y = std::max(v.y, v.min_y);
        v.y = std::min<int16_t>(v.y, static_cast<int16_t>(v.T - v.H));
    } else if (to <= NORMAL_SCALE) {
        // The frame's window at the normal scale or reduced: exactly the lines the frame holds.
        v.y = v.B;
    } else if (zooming_in) {
        v.y = std::min<int16_t>(static_cast<int16_t>(v.y + dy), static_cast<int16_t>(v.B + SCREEN_LINES - next.height_cap));
    } else {
        // The larger view must still lie in the frame's window, as no line is swapped here: a
        // view scrolled to the window's last line at x4 or x8 would otherwise take in lines
        // that are in the store, and show the frame lines of other picture lines there. The
        // window's end is never past the picture's (B + frame_height <= display_height).
        v.y = std::max<int16_t>(static_cast<int16_t>(v.y + dy), v.B);
        v.y = std::min<int16_t>(v.y, static_cast<int16_t>(v.B + state.frame_height - v.H));
    }

    board::set_zoom(next.factor, next.factor);
    send_origin(v, true);
    if (next.factor == 1) {
        board::set_display_rect(0, 0, SCREEN_WIDTH - 1, SCREEN_LINES - 1);
    } else if (next.factor < 0) {
        int16_t reduction = static_cast<int16_t>(-next.factor);
        board::set_display_rect(0, 0, static_cast<int16_t>(v.W / reduction - 1), static_cast<int16_t>(v.H / reduction - 1));
    }
}

void home(View& v) {
    v.zoom = NORMAL_SCALE;
    size_view(v);
    v.x = 0;
    v.y = v.ems ? v.B : std::min<int16_t>(v.min_y, static_cast<int16_t>(v.T - v.H));
    board::set_zoom(1, 1);
    board::set_origin(v.x, v.y);
    board::set_display_rect(0, 0, SCREEN_WIDTH - 1, SCREEN_LINES - 1);
}

int16_t run(View v) {
    while (platform::console_input_ready()) platform::console_read_char();
    ring_bell();
    // No command yet: the board already shows this view, the last line drawn at the bottom.
    for (;;) {
        uint8_t code = platform::console_read_char();
        const KeyBinding* key = find_binding(code);
        if (key == nullptr) {
            ring_bell();
            continue;
        }
        switch (key->command) {
            case Command::scroll_while_held:
                scroll_while_held(v, *key);
                break;
            case Command::scroll_to_edge:
                scroll_to_edge(v, key->direction);
                break;
            case Command::zoom_in:
                if (v.zoom < LARGEST) change_zoom(v, v.zoom + 1);
                break;
            case Command::zoom_out:
                if (v.zoom > SMALLEST) change_zoom(v, v.zoom - 1);
                break;
            case Command::home:
                home(v);
                break;
            case Command::end:
                state.last_key = code;
                return code;
        }
    }
}

}  // namespace

int16_t view_plain() { return run(start_view(false)); }

int16_t view_with_ems() { return run(start_view(true)); }

}  // namespace viewer
