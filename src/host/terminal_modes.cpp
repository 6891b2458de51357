#include "host/terminal_modes.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

namespace host {
namespace {

// Everything a signal handler needs to give the terminal back: plain data set before the
// handlers are installed, read by them with async-signal-safe calls only.
struct Takeover {
    volatile sig_atomic_t active = 0;
    volatile sig_atomic_t alternate = 0;
    int in_fd = -1;
    int out_fd = -1;
    termios saved{};
    int held_fd = -1;    // the file descriptor whose output is held, -1 for none
    int saved_fd = -1;   // where it wrote before
    int holding_fd = -1;  // the memory file that holds it
};

Takeover takeover;

constexpr int ENDING_SIGNALS[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction previous_actions[std::size(ENDING_SIGNALS)];

constexpr char ENTER_ALTERNATE[] = "\x1b[?1049h\x1b[?25l";
constexpr char LEAVE_ALTERNATE[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

void write_all(int fd, const char* text, size_t length) {
    while (length > 0) {
        ssize_t written = ::write(fd, text, length);
        if (written <= 0) return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

// Async-signal-safe: plain reads and writes of the memory file.
void release_held_output() {
    if (takeover.held_fd < 0) return;
    dup2(takeover.saved_fd, takeover.held_fd);
    char buffer[4096];
    off_t offset = 0;
    for (ssize_t got; (got = pread(takeover.holding_fd, buffer, sizeof buffer, offset)) > 0; offset += got)
        write_all(takeover.held_fd, buffer, static_cast<size_t>(got));
    close(takeover.saved_fd);
    close(takeover.holding_fd);
    takeover.held_fd = takeover.saved_fd = takeover.holding_fd = -1;
}

void restore_modes() {
    if (takeover.alternate != 0) write_all(takeover.out_fd, LEAVE_ALTERNATE, sizeof LEAVE_ALTERNATE - 1);
    takeover.alternate = 0;
    release_held_output();
    tcsetattr(takeover.in_fd, TCSAFLUSH, &takeover.saved);
}

// SA_RESETHAND has put the default action back; the signal, blocked while this runs, is taken
// again with it once the handler returns (a crash re-executes the faulting instruction).
void on_ending_signal(int signal_number) {
    if (takeover.active != 0) restore_modes();
    takeover.active = 0;
    raise(signal_number);
}

}  // namespace

bool take_terminal(int in_fd, int out_fd) {
    if (takeover.active != 0) return false;
    termios modes{};
    if (!isatty(in_fd) || tcgetattr(in_fd, &modes) != 0) return false;
    takeover.in_fd = in_fd;
    takeover.out_fd = out_fd;
    takeover.saved = modes;
    takeover.alternate = 0;

    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    if (tcsetattr(in_fd, TCSAFLUSH, &modes) != 0) return false;
    takeover.active = 1;

    struct sigaction action{};
    action.sa_handler = on_ending_signal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(ENDING_SIGNALS); ++i) sigaction(ENDING_SIGNALS[i], &action, &previous_actions[i]);
    return true;
}

void show_alternate_screen(bool on) {
    if (takeover.active == 0 || (takeover.alternate != 0) == on) return;
    if (on) write_all(takeover.out_fd, ENTER_ALTERNATE, sizeof ENTER_ALTERNATE - 1);
    else write_all(takeover.out_fd, LEAVE_ALTERNATE, sizeof LEAVE_ALTERNATE - 1);
    takeover.alternate = on ? 1 : 0;
}

bool hold_output(int fd) {
    if (takeover.active == 0 || takeover.held_fd >= 0) return false;
    int holding = memfd_create("mirupix-output", MFD_CLOEXEC);
    if (holding < 0) return false;
    int saved = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (saved < 0 || dup2(holding, fd) < 0) {
        if (saved >= 0) close(saved);
        close(holding);
        return false;
    }
    takeover.saved_fd = saved;
    takeover.holding_fd = holding;
    takeover.held_fd = fd;
    return true;
}

void give_back_terminal() {
    if (takeover.active == 0) return;
    for (size_t i = 0; i < std::size(ENDING_SIGNALS); ++i) sigaction(ENDING_SIGNALS[i], &previous_actions[i], nullptr);
    restore_modes();
    takeover.active = 0;
}

}  // namespace host
