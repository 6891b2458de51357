// A terminal for tests of the built program: a tmux pane of its own, the program run in it by a
// shell script, what it shows read back with capture-pane and its state with tmux's formats.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "support/libjpeg_codec.h"
#include "support/test_machine.h"

namespace test_support {

inline bool have_tmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// One tmux server of our own (a fresh one for each pane: a server being killed may still answer),
// with one pane, of 100 x 30 unless resized, running a shell script.
class TmuxPane {
    static inline int panes = 0;

public:
    explicit TmuxPane(const std::string& directory)
        : directory_(directory), socket_("mirupix-test-" + std::to_string(getpid()) + "-" + std::to_string(++panes)) {}
    ~TmuxPane() { tmux("kill-server"); }

    // Runs the program in the pane with these arguments (and redirections): the modes of the
    // terminal before and after, and the exit code, go to files of the directory. Recorded, every
    // byte the pane receives goes to recorded(), from before the program starts to after it ends.
    void start(const std::string& arguments, const std::string& display = "--display=terminal",
               bool recorded = false) {
        std::filesystem::remove(directory_ + "/recording");
        std::filesystem::remove(directory_ + "/recorded.txt");
        launch("sh", std::string(recorded ? "while [ ! -e recording ]; do sleep 0.02; done\n" : "") +
                         "stty -a > before.txt\n"
                         "'" MIRUPIX_BINARY "' " + display + " " + arguments + "\n"
                         "echo $? > code.txt\n"
                         "stty -a > after.txt\n" +
                         std::string(recorded ? PRINT_END_OF_RECORDING : "") + "touch done\n"
                         "exec sleep 600\n");
        if (recorded) {
            tmux("pipe-pane -t pane \"cat > '" + directory_ + "/recorded.txt'\"");
            std::ofstream(directory_ + "/recording").close();
        }
    }
    // The same under job control, as a shell's job: when the program stops, the modes it left go
    // to stopped.txt, and `stopped` exists until continue() has the shell continue it (fg).
    void start_as_job(const std::string& arguments) {
        // A function calling itself, not a loop: bash leaves a loop whose command stops.
        launch("bash", "set -m\n"
                       "continue_stopped() {\n"
                       "    [ $1 = 148 ] || return $1\n"  // 128 + SIGTSTP
                       "    stty -a > stopped.txt\n"
                       "    touch stopped\n"
                       "    while [ ! -e go ]; do sleep 0.02; done\n"
                       "    rm go stopped\n"
                       "    fg > /dev/null\n"
                       "    continue_stopped $?\n"
                       "}\n"
                       "stty -a > before.txt\n"
                       "'" MIRUPIX_BINARY "' --display=terminal " + arguments + "\n"
                       "continue_stopped $?\n"
                       "echo $? > code.txt\n"
                       "stty -a > after.txt\n"
                       "touch done\n"
                       "exec sleep 600\n");
    }
    bool is_stopped() { return std::filesystem::exists(directory_ + "/stopped"); }
    void continue_job() { std::ofstream(directory_ + "/go").close(); }
    // An interactive shell in the pane, for what only a person's shell shows.
    void start_shell() { launch("sh", "export PS1='$ '\nexec bash --norc --noprofile -i\n"); }
    // Everything the pane received in a recorded start, once the run's end has arrived.
    std::string recorded() {
        std::string bytes;
        wait_until([&] {
            bytes = file("recorded.txt");
            return bytes.ends_with(END_OF_RECORDING);
        });
        return bytes;
    }
    void resize(int columns, int rows) {
        columns_ = columns;
        rows_ = rows;
    }
    void keys(const std::string& keys) { tmux("send-keys -t pane " + keys); }
    // The modes of the pane's terminal, as `stty -a` in the pane prints them.
    std::string modes() {
        return command_output("stty -a -F " + format("#{pane_tty}")) + "\n";
    }
    // The process the pane runs the program in: the child of its first process.
    pid_t program() {
        std::string first = format("#{pane_pid}");
        std::string children = read_file("/proc/" + first + "/task/" + first + "/children");
        return children.empty() ? 0 : static_cast<pid_t>(std::stol(children));
    }
    // What the pane shows, with its colours as escape sequences.
    std::string capture() {
        tmux("capture-pane -e -p -t pane > '" + directory_ + "/pane.txt'");
        return read_file(directory_ + "/pane.txt");
    }
    // The same as plain text.
    std::string text() {
        tmux("capture-pane -p -t pane > '" + directory_ + "/pane.txt'");
        return read_file(directory_ + "/pane.txt");
    }
    // The plain text of the main screen's history and what the pane shows.
    std::string history() {
        tmux("capture-pane -p -S - -t pane > '" + directory_ + "/pane.txt'");
        return read_file(directory_ + "/pane.txt");
    }
    // "alternate screen, cursor shown": "1 0" while the program has the terminal, "0 1" after.
    std::string screen_state() { return format("#{alternate_on} #{cursor_flag}"); }
    std::string format(const std::string& format) {
        return command_output("tmux -L " + socket_ + " -f /dev/null display-message -p -t pane '" +
                                            format + "'");
    }
    // Waits (up to half a minute) until `probe` holds.
    template <typename Probe>
    bool wait_until(Probe probe) {
        for (int i = 0; i < 600; ++i) {
            if (probe()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    bool finished() { return std::filesystem::exists(directory_ + "/done"); }
    // The Viewer drops the keys that come before it starts, so the key is pressed again until
    // `done` holds; but only every few seconds, since a key taken late would count twice: at the
    // next file, or echoed onto the main screen after the program gave the terminal back.
    template <typename Probe>
    bool press_until(const std::string& key, Probe done) {
        int polls = 0;
        return wait_until([&] {
            if (done()) return true;
            if (polls++ % 100 == 0) keys(key);
            return false;
        });
    }
    bool press_until_finished(const std::string& key) {
        return press_until(key, [this] { return finished(); });
    }
    std::string file(const std::string& name) { return read_file(directory_ + "/" + name); }

private:
    int tmux(const std::string& command) {
        return std::system(("tmux -L " + socket_ + " -f /dev/null " + command + " 2>/dev/null").c_str());
    }
    // Runs `commands` in the pane with `shell`, in the directory, with no display server, in a
    // UTF-8 locale (a UTF-8 terminal, and files in UTF-8).
    void launch(const std::string& shell, const std::string& commands) {
        std::ofstream script(directory_ + "/run.sh");
        script << "cd '" << directory_ << "'\n"
               << "unset DISPLAY WAYLAND_DISPLAY\n"
               << "export LC_ALL=C.UTF-8\n"
               << commands;
        script.close();
        tmux("new-session -d -x " + std::to_string(columns_) + " -y " + std::to_string(rows_) + " -s pane \"" + shell +
             " '" + directory_ + "/run.sh'\"");
    }

    // A title for the pane, which shows nothing, ends a recording (as the script prints it).
    static constexpr char END_OF_RECORDING[] = "\x1b]2;end of run\a";
    static constexpr char PRINT_END_OF_RECORDING[] = "printf '\\033]2;end of run\\007'\n";
    std::string directory_;
    std::string socket_;
    int columns_ = 100;
    int rows_ = 30;
};

// A test with a pane of its own; skipped where tmux is not installed.
class PaneTest : public testing::Test {
protected:
    void SetUp() override {
        if (!have_tmux()) GTEST_SKIP() << "tmux is not installed: no terminal session tests";
        pane = std::make_unique<TmuxPane>(machine.directory);
    }
    TestMachine machine;  // for its scratch directory, and runs to compare with
    std::unique_ptr<TmuxPane> pane;
};

// What a colour cell of the picture begins with in a capture with its colours.
constexpr char COLOUR_CELL[] = "\x1b[38;2;";

// A picture under 193 lines leaves the text display on: the listing stays over it.
inline std::string short_picture(unsigned seed) {
    EncodeOptions options;
    options.width = 300;
    options.height = 150;
    return encode_jpeg(options, test_pattern(300, 150, 3, seed));
}

}  // namespace test_support
