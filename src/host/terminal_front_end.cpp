/*
 * Runs the machine's screen and keyboard on a terminal. Opening takes the terminal over and shows
 * its alternate screen; the destructor gives it back. In between, poll() and wait_for_key() read
 * input bytes, turn them into key events for the machine and draw the composed screen as
 * half-block characters. A terminal reports no key releases, so they are worked out from time and
 * from how often the machine has asked for the key. The resize signal only sets a flag, which the
 * next draw acts on.
 */
#include "host/terminal_front_end.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "host/half_block_picture.h"
#include "host/terminal_input.h"
#include "host/terminal_modes.h"

namespace host {
namespace {

using machine::BoardDevice;

// A whole redraw is a few hundred kilobytes of escape sequences: about 20 a second keeps a
// terminal over SSH responsive while the picture builds up.
constexpr std::chrono::milliseconds DRAW_INTERVAL{50};
// Also bounds how late wait_for_key() notices that a key is due for release or the terminal was
// continued.
constexpr int KEY_WAIT_TIMEOUT_MS = 50;
// Terminals repeat a held key 25 to 40 times a second, some down to about 12.
constexpr std::chrono::milliseconds KEY_HOLD{100};
// Three bytes a pixel: 640 x 400 x 3 = 768000.
constexpr size_t SCREEN_BYTES = BoardDevice::SCREEN_WIDTH * BoardDevice::SCREEN_HEIGHT * 3;

// Set in the signal handler, hence the type; draw() clears it.
volatile sig_atomic_t resized = 0;
// One slot for the process, filled by the constructor and put back by the destructor, so the lives
// of two front ends must not overlap.
struct sigaction previous_winch{};

void on_resize(int) { resized = 1; }

// Resized, or continued after a stop: what the terminal shows is drawn afresh.
bool redraw_due() {
    // Kept in `resized` because wait_for_key() asks here and draw() then asks again: the answer
    // has to last until draw() clears it.
    if (continued_since_asked()) resized = 1;
    return resized != 0;
}

// Carries on after a short write or a signal; on another error the rest of the text is dropped.
void write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += static_cast<size_t>(written);
    }
}

bool is_special(machine::HostKey key) { return key != machine::HostKey::character; }

winsize terminal_size(int fd) {
    winsize size{};
    // Some terminals report no size, or 0 x 0; the customary 80 x 24 stands in.
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        size.ws_col = 80;
        size.ws_row = 24;
    }
    return size;
}

// The text screen as the monitor shows it, nullptr while it is not shown.
const machine::TextScreen* shown_text(const machine::Machine& machine) {
    return machine.display.text_on && machine.text_plane_shown ? &machine.console.text_screen : nullptr;
}

}  // namespace

std::unique_ptr<TerminalFrontEnd> TerminalFrontEnd::open_controlling_terminal() {
    int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) return nullptr;
    auto front_end = open(terminal, terminal);
    if (front_end == nullptr) {
        ::close(terminal);
        return nullptr;
    }
    // Ownership passes only now: before this, a failed open() leaves the descriptor to be closed
    // here, and afterwards the destructor closes it.
    front_end->owned_fd_ = terminal;
    if (standard_output_is_controlling_terminal()) {
        // What stdio has buffered must leave before the descriptor is held.
        std::fflush(stdout);
        hold_output(STDOUT_FILENO);
    }
    return front_end;
}

bool TerminalFrontEnd::standard_output_is_controlling_terminal() {
    // A terminal whose session is ours is the controlling terminal.
    return isatty(STDOUT_FILENO) && tcgetsid(STDOUT_FILENO) == getsid(0);
}

std::unique_ptr<TerminalFrontEnd> TerminalFrontEnd::open(int in_fd, int out_fd) {
    if (!isatty(out_fd) || !take_terminal(in_fd, out_fd)) return nullptr;
    show_alternate_screen(true);
    return std::unique_ptr<TerminalFrontEnd>(new TerminalFrontEnd(in_fd, out_fd));
}

TerminalFrontEnd::TerminalFrontEnd(int in_fd, int out_fd)
    : in_fd_(in_fd), out_fd_(out_fd), screen_(SCREEN_BYTES) {
    // The flags stay 0, without SA_RESTART, so a resize can interrupt a write; write_all() tries
    // again.
    struct sigaction action{};
    action.sa_handler = on_resize;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, &previous_winch);
}

TerminalFrontEnd::~TerminalFrontEnd() {
    sigaction(SIGWINCH, &previous_winch, nullptr);
    std::fflush(stdout);
    give_back_terminal();
    // Closed last, after the terminal is given back. Descriptors that a caller passed to open()
    // itself are not owned and stay open.
    if (owned_fd_ >= 0) ::close(owned_fd_);
}

void TerminalFrontEnd::poll(machine::Machine& machine) {
    read_keys(machine, 0);
    release_taken_key(machine);
    draw(machine, false);
}

void TerminalFrontEnd::wait_for_key(machine::Machine& machine) {
    // Forced, since the last poll() may have skipped a change that came within DRAW_INTERVAL.
    draw(machine, true);
    while (machine.awaiting_key()) {
        read_keys(machine, KEY_WAIT_TIMEOUT_MS);
        release_taken_key(machine);
        if (redraw_due()) draw(machine, true);
    }
}

void TerminalFrontEnd::read_keys(machine::Machine& machine, int timeout_ms) {
    pollfd request{in_fd_, POLLIN, 0};
    char bytes[256];
    while (::poll(&request, 1, timeout_ms) > 0 && (request.revents & POLLIN) != 0) {
        ssize_t count = ::read(in_fd_, bytes, sizeof bytes);
        if (count <= 0) break;
        pending_input_.append(bytes, static_cast<size_t>(count));
        // Only the first poll waits; the further ones just drain what has already arrived.
        timeout_ms = 0;
    }
    // An escape sequence cut between two reads is completed by bytes that follow within a few
    // milliseconds; a lone ESC with nothing after it is the ESC key.
    if (!pending_input_.empty() && pending_input_.back() == '\x1b' && ::poll(&request, 1, 10) > 0) {
        ssize_t count = ::read(in_fd_, bytes, sizeof bytes);
        if (count > 0) pending_input_.append(bytes, static_cast<size_t>(count));
    }
    size_t at = 0;
    while (at < pending_input_.size()) {
        TerminalInput input;
        size_t taken = decode_terminal_input(std::string_view(pending_input_).substr(at), false, input);
        // The loop relies on the decoder taking at least one byte each time.
        at += taken;
        if (input.kind == TerminalInput::Kind::break_key) {
            machine.break_pending = true;
        } else if (input.kind == TerminalInput::Kind::key) {
            // The same special key again counts as a repeat; another key first releases the one
            // held.
            bool repeat = key_held_ && input.key == held_key_;
            if (key_held_ && !repeat) machine.keyboard.key_up(held_key_);
            machine.keyboard.set_shift(input.shift);
            machine.keyboard.key_down(input.key, input.character);
            // Only special keys are tracked as held, so no key_up() is sent from here for a
            // character key.
            key_held_ = is_special(input.key);
            held_key_ = input.key;
            held_codes_ = repeat ? held_codes_ + 1 : 1;
            last_code_ = machine.clock->now();
        }
    }
    pending_input_.clear();
}

void TerminalFrontEnd::release_taken_key(machine::Machine& machine) {
    // The machine must have asked for the key at least once for each code received, or a quick tap
    // could go unseen. After three codes, that is three queries and then KEY_HOLD since the third.
    if (!key_held_ || machine.keyboard.held_queries(held_key_) < held_codes_) return;
    if (machine.clock->now() - last_code_ < KEY_HOLD) return;
    machine.keyboard.key_up(held_key_);
    machine.keyboard.set_shift(false);
    key_held_ = false;
}

void TerminalFrontEnd::show_last_screen(machine::Machine& machine, int /*exit_code*/) {
    machine.board.compose_screen(screen_.data());
    const winsize size = terminal_size(out_fd_);
    output_.clear();
    append_half_block_picture(screen_.data(), shown_text(machine), size.ws_col, size.ws_row - 1, PictureArea::below_cursor,
                              output_);
    // The picture is written after leaving the alternate screen, so that it lands on the normal
    // one and remains there.
    show_alternate_screen(false);
    write_all(out_fd_, output_);
}

void TerminalFrontEnd::draw(machine::Machine& machine, bool force) {
    auto now = std::chrono::steady_clock::now();
    const bool due = redraw_due();
    if (!force && !due && !shown_.empty() && now - last_draw_ < DRAW_INTERVAL) return;
    // Set even if nothing turns out to have changed, so composing the screen is held to the
    // interval too.
    last_draw_ = now;
    bool fresh = due || shown_.empty();
    // Cleared before the size is read: a resize during the drawing sets it again and brings
    // another draw.
    resized = 0;
    machine.board.compose_screen(screen_.data());
    const machine::TextScreen* text = shown_text(machine);
    // Shifted by one so that 0 can mean no text: a shown text with 0 changes counts as 1, and
    // hiding it is seen as a change.
    uint32_t text_drawn = text != nullptr ? text->changes() + 1 : 0;
    if (!fresh && screen_ == shown_ && text_drawn == shown_text_) return;

    const winsize size = terminal_size(out_fd_);
    output_.clear();
    // Resets the colours before clearing, as many terminals clear with the current background.
    if (fresh) output_ += "\x1b[0m\x1b[2J";
    append_half_block_picture(screen_.data(), text, size.ws_col, size.ws_row, PictureArea::screen, output_);
    write_all(out_fd_, output_);
    shown_ = screen_;
    shown_text_ = text_drawn;
}

}  // namespace host
