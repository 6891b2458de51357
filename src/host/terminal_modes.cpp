#include "host/terminal_modes.h"

#include <cerrno>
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
    volatile sig_atomic_t stopped = 0;    // given back for a stop, to be taken again on continue
    volatile sig_atomic_t continued = 0;  // taken again since continued_since_asked() last said so
    int in_fd = -1;
    int out_fd = -1;
    termios saved{};
    termios raw{};
    int held_fd = -1;    // the file descriptor whose output is held, -1 for none
    int saved_fd = -1;   // where it wrote before
    int holding_fd = -1;  // the memory file that holds it
};

Takeover takeover;

constexpr int ENDING_SIGNALS[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction previous_actions[std::size(ENDING_SIGNALS)];
struct sigaction previous_stop{};
struct sigaction previous_continue{};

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

void install(int signal_number, void (*handler)(int), int flags, struct sigaction* previous) {
    struct sigaction action{};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, previous);
}

// Raw input again, whatever the shell left the modes in meanwhile; the alternate screen again
// after a stop; and what the terminal shows is to be drawn afresh.
void take_again() {
    if (takeover.active == 0) return;
    tcsetattr(takeover.in_fd, TCSADRAIN, &takeover.raw);
    if (takeover.stopped != 0 && takeover.alternate != 0)
        write_all(takeover.out_fd, ENTER_ALTERNATE, sizeof ENTER_ALTERNATE - 1);
    takeover.stopped = 0;
    takeover.continued = 1;
}

void on_continue(int) {
    const int saved_errno = errno;
    take_again();
    errno = saved_errno;
}

// The suspend key (Ctrl-Z) or kill -TSTP: the terminal is given back as at the end of the run
// (the main screen, the cursor, the modes; the held output stays held for the end), and the
// process stops as it would have without this handler. Async-signal-safe, like on_continue.
void on_stop(int) {
    const int saved_errno = errno;
    if (takeover.active != 0) {
        takeover.stopped = 1;
        if (takeover.alternate != 0) write_all(takeover.out_fd, LEAVE_ALTERNATE, sizeof LEAVE_ALTERNATE - 1);
        tcsetattr(takeover.in_fd, TCSAFLUSH, &takeover.saved);
    }
    install(SIGTSTP, SIG_DFL, 0, nullptr);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
    // Continued, and on_continue has taken the terminal again; or not stopped at all (a process
    // group with no shell to continue it drops the stop), and the run goes on with the terminal.
    take_again();
    install(SIGTSTP, on_stop, SA_RESTART, nullptr);
    errno = saved_errno;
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

    // The signal keys stay signals but for the interrupt and quit keys, which arrive as bytes
    // (Ctrl-C is the machine's break key): the suspend key stops the run as it stops any job.
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    modes.c_cc[VINTR] = _POSIX_VDISABLE;
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    takeover.raw = modes;
    if (tcsetattr(in_fd, TCSAFLUSH, &modes) != 0) return false;
    takeover.active = 1;

    for (size_t i = 0; i < std::size(ENDING_SIGNALS); ++i)
        install(ENDING_SIGNALS[i], on_ending_signal, SA_RESETHAND, &previous_actions[i]);
    install(SIGTSTP, on_stop, SA_RESTART, &previous_stop);
    install(SIGCONT, on_continue, SA_RESTART, &previous_continue);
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

bool continued_since_asked() {
    if (takeover.continued == 0) return false;
    takeover.continued = 0;
    return true;
}

void give_back_terminal() {
    if (takeover.active == 0) return;
    for (size_t i = 0; i < std::size(ENDING_SIGNALS); ++i) sigaction(ENDING_SIGNALS[i], &previous_actions[i], nullptr);
    sigaction(SIGTSTP, &previous_stop, nullptr);
    sigaction(SIGCONT, &previous_continue, nullptr);
    restore_modes();
    takeover.active = 0;
}

}  // namespace host
