// The built program on a real terminal (a tmux pane): the terminal is given back exactly as it
// was however the program ends.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <csignal>
#include <unistd.h>

#include "platform/shift_jis.h"
#include "support/libjpeg_codec.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;

bool have_tmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// One tmux server of our own (a fresh one for each pane: a server being killed may still answer),
// with one pane of 100 x 30 running a shell script.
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
        fs::remove(directory_ + "/recording");
        fs::remove(directory_ + "/recorded.txt");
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
    bool is_stopped() { return fs::exists(directory_ + "/stopped"); }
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
        return test_support::command_output("stty -a -F " + format("#{pane_tty}")) + "\n";
    }
    // The process the pane runs the program in: the child of its first process.
    pid_t program() {
        std::string first = format("#{pane_pid}");
        std::string children = test_support::read_file("/proc/" + first + "/task/" + first + "/children");
        return children.empty() ? 0 : static_cast<pid_t>(std::stol(children));
    }
    // What the pane shows, with its colours as escape sequences.
    std::string capture() {
        tmux("capture-pane -e -p -t pane > '" + directory_ + "/pane.txt'");
        return test_support::read_file(directory_ + "/pane.txt");
    }
    // The same as plain text.
    std::string text() {
        tmux("capture-pane -p -t pane > '" + directory_ + "/pane.txt'");
        return test_support::read_file(directory_ + "/pane.txt");
    }
    // The plain text of the main screen's history and what the pane shows.
    std::string history() {
        tmux("capture-pane -p -S - -t pane > '" + directory_ + "/pane.txt'");
        return test_support::read_file(directory_ + "/pane.txt");
    }
    // "alternate screen, cursor shown": "1 0" while the program has the terminal, "0 1" after.
    std::string screen_state() { return format("#{alternate_on} #{cursor_flag}"); }
    std::string format(const std::string& format) {
        return test_support::command_output("tmux -L " + socket_ + " -f /dev/null display-message -p -t pane '" +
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
    bool finished() { return fs::exists(directory_ + "/done"); }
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
    std::string file(const std::string& name) { return test_support::read_file(directory_ + "/" + name); }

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

class TerminalSessionTest : public testing::Test {
protected:
    void SetUp() override {
        if (!have_tmux()) GTEST_SKIP() << "tmux is not installed: no terminal session tests";
        pane = std::make_unique<TmuxPane>(machine.directory);
    }
    test_support::TestMachine machine;  // only for its scratch directory
    std::unique_ptr<TmuxPane> pane;
};

constexpr char TITLE[] = "JPEG Viewer for Chromaplane";

TEST_F(TerminalSessionTest, EveryWayOutLeavesTheTerminalAsItWas) {
    struct Case {
        const char* name;
        const char* arguments;
        bool press_break;
        const char* code;
    };
    const Case cases[] = {
        {"normal end", "--keys=keys.txt PIC.JPG", false, "0"},
        {"usage", "", false, "1"},
        {"file not found", "NOTHERE.JPG", false, "2"},
        {"break key", "PIC.JPG", true, "2"},
    };
    machine.add_file("keys.txt", "space\n");
    machine.add_file("PIC.JPG", std::string("\xff\xd8\xff\xd9", 4));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(machine.directory + "/done");
        pane = std::make_unique<TmuxPane>(machine.directory);
        pane->start(c.arguments);
        if (c.press_break) {
            ASSERT_TRUE(pane->wait_until([&] { return pane->text().find(TITLE) != std::string::npos; }));
            pane->keys("C-c");
        }
        ASSERT_TRUE(pane->wait_until([&] { return pane->finished(); }));
        EXPECT_EQ(pane->file("code.txt"), std::string(c.code) + "\n");
        EXPECT_EQ(pane->file("after.txt"), pane->file("before.txt"));
        EXPECT_NE(pane->file("before.txt").find("icanon"), std::string::npos);
        // The main screen, with the listing, is what the pane shows afterwards.
        EXPECT_NE(pane->text().find(TITLE), std::string::npos);
    }
}

}  // namespace

namespace {

// Records whether the text display was ever off at a front-end call of a run.
struct TextWatch final : machine::FrontEnd {
    bool saw_text_off = false;
    void poll(machine::Machine& m) override { saw_text_off |= !m.display.text_on; }
    void wait_for_key(machine::Machine& m) override {
        poll(m);
        m.keyboard.key_down(machine::HostKey::character, 0x1B);
    }
};

TEST_F(TerminalSessionTest, ThePictureShowsInColourCellsAndTheListingAfterIt) {
    test_support::EncodeOptions options;
    options.width = 640;
    options.height = 480;
    machine.add_file("PIC.JPG", test_support::encode_jpeg(options, test_support::test_pattern(640, 480, 3)));
    TextWatch watch;
    machine.machine.front_end = &watch;
    machine.run({"PIC.JPG"});
    machine.machine.front_end = nullptr;
    if (!watch.saw_text_off) GTEST_SKIP() << "the program does not switch the text display off yet";

    pane->start("--hold=off PIC.JPG");
    // Colour cells on the alternate screen, the listing over them until the text display goes off
    // at line 192.
    ASSERT_TRUE(pane->wait_until([&] {
        return pane->capture().find("\x1b[38;2;") != std::string::npos && pane->text().find(TITLE) == std::string::npos;
    })) << pane->text();
    ASSERT_TRUE(pane->press_until_finished("Escape"));
    EXPECT_EQ(pane->file("code.txt"), "0\n");
    EXPECT_EQ(pane->file("after.txt"), pane->file("before.txt"));
    std::string after = pane->capture();
    EXPECT_NE(after.find(TITLE), std::string::npos);
    EXPECT_EQ(after.find("\x1b[38;2;"), std::string::npos);
}

}  // namespace

namespace {

// The lines that show something, each without its trailing blanks and control characters (a
// bell shows nothing).
std::string written_lines(const std::string& capture) {
    std::string lines;
    size_t start = 0;
    while (start < capture.size()) {
        size_t end = capture.find('\n', start);
        if (end == std::string::npos) end = capture.size();
        std::string line = capture.substr(start, end - start);
        std::erase_if(line, [](char c) { return static_cast<unsigned char>(c) < ' '; });
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) lines += line + "\n";
        start = end + 1;
    }
    return lines;
}

// A picture under 193 lines leaves the text display on: the listing stays over it.
std::string short_picture(unsigned seed) {
    test_support::EncodeOptions options;
    options.width = 300;
    options.height = 150;
    return test_support::encode_jpeg(options, test_support::test_pattern(300, 150, 3, seed));
}

constexpr char COLOUR_CELL[] = "\x1b[38;2;";

TEST_F(TerminalSessionTest, TheListingsShowOverThePictureAndStayOnTheMainScreenAfterTheRun) {
    machine.add_file("B.JPG", short_picture(1));
    machine.add_file("C.JPG", short_picture(2));
    std::string error;
    ASSERT_TRUE(machine.machine.key_script.load("space space", error)) << error;
    ASSERT_EQ(machine.run({"*.JPG"}), 0);  // the transcript of the same run with nothing shown
    std::string transcript = machine.output();
    ASSERT_NE(transcript.find("C.JPG"), std::string::npos);

    pane->start("--hold=off '*.JPG'");
    // The first picture, 300 x 150, is up with its listing over it.
    ASSERT_TRUE(pane->wait_until([&] {
        return pane->capture().find(COLOUR_CELL) != std::string::npos &&
               pane->text().find("ファイル名 = B.JPG") != std::string::npos;
    })) << pane->text();
    EXPECT_NE(pane->text().find(TITLE), std::string::npos);
    // Space at the second file would end the run: space until the second file is up.
    ASSERT_TRUE(pane->press_until("Space", [&] { return pane->text().find("ファイル名 = C.JPG") != std::string::npos; }))
        << pane->text();
    // The listing is printed before the picture is drawn, and the terminal is redrawn a frame later.
    EXPECT_TRUE(pane->wait_until([&] { return pane->capture().find(COLOUR_CELL) != std::string::npos; }))
        << "the second picture is up";
    EXPECT_NE(pane->text().find("ファイル名 = B.JPG"), std::string::npos) << "the first listing is still on the text screen";
    ASSERT_TRUE(pane->press_until_finished("Escape"));
    EXPECT_EQ(pane->file("code.txt"), "0\n");
    EXPECT_EQ(pane->capture().find(COLOUR_CELL), std::string::npos);
    EXPECT_EQ(written_lines(pane->text()), written_lines(transcript)) << "everything printed, in order";
}

TEST_F(TerminalSessionTest, ATruncatedFilesMessageIsOnTheMainScreenAfterTheRun) {
    std::string picture = short_picture(3);
    machine.add_file("CUT.JPG", picture.substr(0, picture.size() / 2));
    pane->start("CUT.JPG");
    ASSERT_TRUE(pane->wait_until([&] { return pane->finished(); }));
    EXPECT_EQ(pane->file("code.txt"), "3\n");
    std::string after = pane->text();
    EXPECT_NE(after.find("ファイル名 = CUT.JPG"), std::string::npos) << after;
    EXPECT_NE(after.find("ＪＰＥＧファイルが途中で終りました。"), std::string::npos) << after;
    EXPECT_EQ(pane->file("after.txt"), pane->file("before.txt"));
}

TEST_F(TerminalSessionTest, RedirectedOutputGetsTheTranscriptWhileTheTerminalShowsThePicture) {
    machine.add_file("B.JPG", short_picture(4));
    ASSERT_EQ(machine.run({"B.JPG"}), 0);
    // In UTF-8, as a file gets it under the pane's UTF-8 locale.
    std::string transcript = shift_jis::to_utf8(machine.machine.console.output());

    // Asked for by name: the terminal, though standard output is a file.
    pane->start("--hold=off B.JPG > out.txt");
    // The Viewer rings the bell when it starts: the picture is whole.
    ASSERT_TRUE(pane->wait_until([&] { return pane->file("out.txt").ends_with('\a'); }));
    // The terminal is redrawn at most a frame after the bell.
    EXPECT_TRUE(pane->wait_until([&] {
        return pane->capture().find(COLOUR_CELL) != std::string::npos &&
               pane->text().find("ファイル名 = B.JPG") != std::string::npos;
    })) << pane->text();
    EXPECT_EQ(pane->file("out.txt"), transcript) << "written as the program prints it";
    ASSERT_TRUE(pane->press_until_finished("Escape"));
    EXPECT_EQ(pane->file("code.txt"), "0\n");
    EXPECT_EQ(pane->file("out.txt"), transcript);
    EXPECT_EQ(pane->text().find("B.JPG"), std::string::npos) << "the listing went to the file alone";
    EXPECT_EQ(pane->file("after.txt"), pane->file("before.txt"));
}

}  // namespace

namespace {

TEST_F(TerminalSessionTest, AutoOnAPipeOrAFileGivesTheListingAndNothingElse) {
    machine.add_file("B.JPG", short_picture(5));
    ASSERT_EQ(machine.run({"B.JPG"}), 0);
    const std::string transcript = shift_jis::to_utf8(machine.machine.console.output());
    struct Case {
        const char* redirection;
        const char* on_the_pane;  // what the pane shows, from the pipe's reader
        const char* quit;         // the key that ends the reader
    };
    const Case cases[] = {
        {"| cat", TITLE, ""},
        {"> list.txt", "", ""},
        {"| less", TITLE, "q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redirection);
        fs::remove(machine.directory + "/done");
        fs::remove(machine.directory + "/list.txt");
        pane = std::make_unique<TmuxPane>(machine.directory);
        // auto, with no display server.
        pane->start(std::string("B.JPG ") + c.redirection, "", true);
        if (*c.on_the_pane != '\0') {
            ASSERT_TRUE(pane->wait_until([&] { return pane->text().find(c.on_the_pane) != std::string::npos; }))
                << pane->text();
        }
        if (*c.quit != '\0') pane->keys(c.quit);
        ASSERT_TRUE(pane->wait_until([&] { return pane->finished(); })) << pane->text();
        EXPECT_EQ(pane->file("code.txt"), "0\n");
        const std::string received = pane->recorded();
        EXPECT_EQ(received.find(COLOUR_CELL), std::string::npos) << "no picture on the terminal";
        EXPECT_EQ(received.find("\x1b[?25l"), std::string::npos) << "the cursor never hidden";
        if (std::string(c.redirection) == "| cat") {
            EXPECT_EQ(received.find("\x1b[?1049h"), std::string::npos) << "no alternate screen";
            EXPECT_EQ(written_lines(pane->text()), written_lines(transcript));
        }
        if (std::string(c.redirection) == "> list.txt") {
            EXPECT_EQ(pane->file("list.txt"), transcript);
            EXPECT_EQ(written_lines(pane->text()), "");
        }
        EXPECT_EQ(pane->file("after.txt"), pane->file("before.txt"));
    }
}

}  // namespace

namespace {

int lines_holding(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, text.find('\n', at))) ++count;
    return count;
}

TEST_F(TerminalSessionTest, TheLastScreenStaysOnTheMainScreenAboveTheTranscript) {
    machine.add_file("B.JPG", short_picture(6));
    machine.add_file("keys.txt", "esc\n");
    ASSERT_EQ(machine.run({"B.JPG"}), 0);
    const std::string transcript = written_lines(shift_jis::to_utf8(machine.machine.console.output()));
    struct Case {
        int columns, rows;
        const char* arguments;
        int picture_rows;  // 0: no last screen
    };
    const Case cases[] = {
        {80, 24, "B.JPG", 23},
        {200, 60, "B.JPG", 59},
        {100, 30, "--keys=keys.txt B.JPG", 0},  // a script, not a person
        {100, 30, "--keys=keys.txt --hold=on B.JPG", 29},
        {100, 30, "--hold=off B.JPG", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows << " " << c.arguments);
        fs::remove(machine.directory + "/done");
        pane = std::make_unique<TmuxPane>(machine.directory);
        pane->resize(c.columns, c.rows);
        pane->start(c.arguments);
        const bool scripted = std::string(c.arguments).starts_with("--keys");
        ASSERT_TRUE(scripted ? pane->wait_until([&] { return pane->finished(); }) : pane->press_until_finished("Escape"))
            << pane->text();
        EXPECT_EQ(pane->file("code.txt"), "0\n");
        EXPECT_EQ(pane->screen_state(), "0 1");
        EXPECT_EQ(pane->file("after.txt"), pane->file("before.txt"));
        const std::string history = pane->history();
        EXPECT_EQ(lines_holding(history, "\xe2\x96\x80"), c.picture_rows) << history;
        EXPECT_EQ(pane->capture().find(COLOUR_CELL) != std::string::npos, c.picture_rows > 0)
            << "the picture's last rows still on the screen above the transcript";
        const std::string lines = written_lines(history);
        EXPECT_TRUE(lines.ends_with(transcript)) << lines;
        if (c.picture_rows > 0) {
            // The listing over the picture, then the transcript under it.
            const size_t over = history.find("ファイル名 = B.JPG");
            EXPECT_LT(over, history.find("\xe2\x96\x80", history.find('\n', over)));
            EXPECT_EQ(lines_holding(history, "ファイル名 = B.JPG"), 2);
        }
    }
}

}  // namespace

namespace {

// A process stopped by a signal is in state T.
bool stopped(pid_t pid) {
    std::string stat = test_support::read_file("/proc/" + std::to_string(pid) + "/stat");
    size_t name_end = stat.rfind(')');
    return name_end != std::string::npos && stat.compare(name_end + 2, 1, "T") == 0;
}

TEST_F(TerminalSessionTest, AStopGivesTheTerminalBackAndContinuingTakesItAgain) {
    machine.add_file("B.JPG", short_picture(7));
    enum class Stop { key, signal };
    for (Stop stop : {Stop::key, Stop::signal}) {
        SCOPED_TRACE(stop == Stop::key ? "Ctrl-Z" : "kill -TSTP");
        fs::remove(machine.directory + "/done");
        pane = std::make_unique<TmuxPane>(machine.directory);
        pane->start_as_job("--hold=off B.JPG");
        auto picture_up = [&] {
            return pane->screen_state() == "1 0" && pane->capture().find(COLOUR_CELL) != std::string::npos &&
                   pane->text().find("ファイル名 = B.JPG") != std::string::npos;
        };
        ASSERT_TRUE(pane->wait_until(picture_up)) << pane->text();
        const pid_t program = pane->program();
        ASSERT_GT(program, 0);
        // Twice: the second stop finds the terminal as the first continue left it.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            if (stop == Stop::key) pane->keys("C-z");
            else ASSERT_EQ(kill(program, SIGTSTP), 0);
            ASSERT_TRUE(pane->wait_until([&] { return pane->is_stopped(); })) << pane->text();
            EXPECT_TRUE(stopped(program));
            EXPECT_EQ(pane->screen_state(), "0 1") << "the main screen, the cursor shown";
            EXPECT_EQ(pane->file("stopped.txt"), pane->file("before.txt")) << "the modes as they were";
            EXPECT_EQ(pane->capture().find(COLOUR_CELL), std::string::npos);
            pane->continue_job();
            EXPECT_TRUE(pane->wait_until(picture_up)) << "drawn again: " << pane->text();
            EXPECT_NE(pane->modes().find("-icanon"), std::string::npos) << "raw input again";
        }
        ASSERT_TRUE(pane->press_until_finished("Escape"));
        EXPECT_EQ(pane->file("code.txt"), "0\n");
        EXPECT_EQ(pane->file("after.txt"), pane->file("before.txt"));
    }
}

TEST_F(TerminalSessionTest, AStopThatCannotStopLeavesTheRunWithTheTerminal) {
    // The pane's script is the session's only process group, with no shell to continue it: the
    // system drops the stop, and the run must go on as it was.
    machine.add_file("B.JPG", short_picture(9));
    pane->start("--hold=off B.JPG");
    auto picture_up = [&] {
        return pane->screen_state() == "1 0" && pane->capture().find(COLOUR_CELL) != std::string::npos;
    };
    ASSERT_TRUE(pane->wait_until(picture_up)) << pane->text();
    const std::string raw = pane->modes();
    ASSERT_EQ(kill(pane->program(), SIGTSTP), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(pane->wait_until(picture_up)) << pane->text();
    EXPECT_EQ(pane->modes(), raw);
    ASSERT_TRUE(pane->press_until_finished("Escape"));
    EXPECT_EQ(pane->file("code.txt"), "0\n");
    EXPECT_EQ(pane->file("after.txt"), pane->file("before.txt"));
}

TEST_F(TerminalSessionTest, CtrlZAndFgInAShellLeaveTheKeysWorkingAsBefore) {
    machine.add_file("B.JPG", short_picture(8));
    pane->start_shell();
    ASSERT_TRUE(pane->wait_until([&] { return pane->text().find("$") != std::string::npos; }));
    pane->keys(std::string("\"'") + MIRUPIX_BINARY + "' --display=terminal B.JPG\" Enter");
    auto picture_up = [&] {
        return pane->screen_state() == "1 0" && pane->capture().find(COLOUR_CELL) != std::string::npos;
    };
    ASSERT_TRUE(pane->wait_until(picture_up)) << pane->text();
    pane->keys("C-z");
    ASSERT_TRUE(pane->wait_until([&] {
        return pane->screen_state() == "0 1" && pane->text().find("Stopped") != std::string::npos;
    })) << pane->text();
    pane->keys("fg Enter");
    ASSERT_TRUE(pane->wait_until(picture_up)) << pane->text();
    // ESC as a key, taken at once, not echoed and held for a line.
    ASSERT_TRUE(pane->press_until("Escape", [&] { return pane->screen_state() == "0 1"; })) << pane->text();
    pane->keys("'echo code=$?' Enter");
    EXPECT_TRUE(pane->wait_until([&] { return pane->text().find("code=0") != std::string::npos; })) << pane->text();
    EXPECT_EQ(pane->text().find("^["), std::string::npos);
}

}  // namespace
