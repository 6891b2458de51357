#include "host/terminal_front_end.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "shift_jis/shift_jis.h"
#include "support/cell_screen.h"
#include "support/fake_clock.h"

namespace {

constexpr char ENTER_ALTERNATE[] = "\x1b[?1049h";
constexpr char LEAVE_ALTERNATE[] = "\x1b[?1049l";
constexpr uint8_t GROUP_7_UP = 1 << 2;
constexpr uint8_t GROUP_7_DOWN = 1 << 5;

bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// A pseudo-terminal of 80 x 24 cells standing in for the user's terminal.
class TerminalFrontEndTest : public testing::Test {
protected:
    void SetUp() override {
        winsize size{};
        size.ws_col = 80;
        size.ws_row = 24;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
        ASSERT_EQ(tcgetattr(slave, &before), 0);
    }
    void TearDown() override {
        close(master);
        close(slave);
    }

    // Everything the front end has written so far.
    std::string screen_output() {
        std::string text;
        pollfd request{master, POLLIN, 0};
        char bytes[65536];
        while (::poll(&request, 1, 100) > 0) {
            ssize_t count = read(master, bytes, sizeof bytes);
            if (count <= 0) break;
            text.append(bytes, static_cast<size_t>(count));
        }
        return text;
    }
    void type(const std::string& bytes) { ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    termios modes() {
        termios now{};
        tcgetattr(slave, &now);
        return now;
    }

    int master = -1;
    int slave = -1;
    termios before{};
    machine::Machine machine;
};

TEST_F(TerminalFrontEndTest, TheWholeRunIsOnTheAlternateScreenTheTextOverThePicture) {
    auto front_end = host::TerminalFrontEnd::open(slave, slave);
    ASSERT_NE(front_end, nullptr);
    EXPECT_FALSE(same_modes(modes(), before)) << "raw input while the front end runs";
    std::string shown = screen_output();
    EXPECT_EQ(shown.find(ENTER_ALTERNATE), 0u) << "from the start";

    std::string title = shift_jis::from_utf8("JPEG Viewer\nファイル名 = A.JPG\n");
    machine.console.write(title.data(), title.size());
    front_end->poll(machine);
    auto cells = test_support::play_cells(screen_output(), 80, 24);
    EXPECT_EQ(cells.row_text(0), "JPEG Viewer");
    EXPECT_EQ(cells.row_text(1), "ファイル名 = A.JPG");
    EXPECT_TRUE(cells.at(2, 2).half_block && cells.at(77, 23).half_block) << "640 x 400 fitted to 80 x 48 half cells";
    EXPECT_FALSE(cells.at(2, 0).half_block) << "the text over the picture";

    machine.display.text_on = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(60));  // past the redraw interval
    front_end->poll(machine);
    cells = test_support::play_cells(screen_output(), 80, 24);
    EXPECT_EQ(cells.half_blocks(), 76 * 24) << "the text display off: the picture alone";
    EXPECT_EQ(cells.row_text(0), "");

    machine.display.text_on = true;
    machine.text_plane_shown = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    front_end->poll(machine);
    EXPECT_EQ(screen_output(), "") << "--text-plane=off: nothing new to draw";

    front_end.reset();
    EXPECT_NE(screen_output().find(LEAVE_ALTERNATE), std::string::npos);
    EXPECT_TRUE(same_modes(modes(), before));
}

TEST_F(TerminalFrontEndTest, GivesTheTerminalBackWhenDestroyedOnTheAlternateScreen) {
    auto front_end = host::TerminalFrontEnd::open(slave, slave);
    ASSERT_NE(front_end, nullptr);
    machine.display.text_on = false;
    front_end->poll(machine);
    screen_output();
    front_end.reset();
    std::string after = screen_output();
    EXPECT_NE(after.find(LEAVE_ALTERNATE), std::string::npos);
    EXPECT_NE(after.find("\x1b[?25h"), std::string::npos) << "cursor shown again";
    EXPECT_TRUE(same_modes(modes(), before));
}

TEST_F(TerminalFrontEndTest, GivesTheTerminalBackOnACrash) {
    for (int signal_number : {SIGABRT, SIGSEGV, SIGTERM}) {
        SCOPED_TRACE(signal_number);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto front_end = host::TerminalFrontEnd::open(slave, slave);
            machine.display.text_on = false;
            if (front_end) front_end->poll(machine);
            raise(signal_number);
            _exit(0);
        }
        std::string output = screen_output();
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        output += screen_output();
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal_number) << "the signal still ends the process";
        size_t enter = output.find(ENTER_ALTERNATE);
        ASSERT_NE(enter, std::string::npos);
        EXPECT_NE(output.find(LEAVE_ALTERNATE, enter), std::string::npos);
        EXPECT_TRUE(same_modes(modes(), before));
    }
}

TEST_F(TerminalFrontEndTest, AKeyIsHeldForAStepPerCodeAndWhileTheTerminalRepeatsIt) {
    test_support::FakeClock clock;
    machine.clock = &clock;
    auto front_end = host::TerminalFrontEnd::open(slave, slave);
    ASSERT_NE(front_end, nullptr);
    // As the held-key scrolling asks: the front end's call, then the key group.
    auto held = [&] {
        front_end->poll(machine);
        return (machine.keyboard.key_group_state(7) & GROUP_7_UP) != 0;
    };
    // Three codes of cursor up in one read, as a fast repeat or three quick presses send them.
    type("\x1b[A\x1b[A\x1b[A");
    front_end->poll(machine);
    EXPECT_EQ(machine.keyboard.console_read_char(), 0x0B);  // what cursor up sends at power-on
    // A step for each code, however little time passes.
    EXPECT_TRUE(held());
    EXPECT_TRUE(held());
    EXPECT_TRUE(held());
    // Then held on while the terminal may still repeat it, and let go after that.
    clock.time += std::chrono::milliseconds(90);
    EXPECT_TRUE(held());
    type("\x1b[A");
    EXPECT_TRUE(held());
    clock.time += std::chrono::milliseconds(90);
    EXPECT_TRUE(held()) << "a repeat keeps the key down";
    clock.time += std::chrono::milliseconds(20);
    EXPECT_FALSE(held());

    // A single press with SHIFT: its code, SHIFT while it is held, then both let go.
    type("\x1b[1;2B");
    front_end->poll(machine);
    EXPECT_EQ(machine.keyboard.shift_state(), 1);
    machine.keyboard.console_read_char();
    EXPECT_EQ(machine.keyboard.key_group_state(7) & GROUP_7_DOWN, GROUP_7_DOWN);
    clock.time += std::chrono::milliseconds(100);
    front_end->poll(machine);
    EXPECT_EQ(machine.keyboard.shift_state(), 0);
    EXPECT_EQ(machine.keyboard.key_group_state(7) & GROUP_7_DOWN, 0);
}

TEST_F(TerminalFrontEndTest, WaitsForAKeyOrTheBreakKey) {
    auto front_end = host::TerminalFrontEnd::open(slave, slave);
    ASSERT_NE(front_end, nullptr);
    type(" ");
    front_end->wait_for_key(machine);
    ASSERT_TRUE(machine.keyboard.console_key_waiting());
    EXPECT_EQ(machine.keyboard.console_read_char(), ' ');

    type("\x03");
    front_end->wait_for_key(machine);
    EXPECT_TRUE(machine.break_pending);
    EXPECT_FALSE(machine.keyboard.console_key_waiting());
}

TEST_F(TerminalFrontEndTest, OnlyATerminalCanBeTakenOver) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    EXPECT_EQ(host::TerminalFrontEnd::open(pipe_ends[0], slave), nullptr);
    EXPECT_EQ(host::TerminalFrontEnd::open(slave, pipe_ends[1]), nullptr);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    EXPECT_TRUE(same_modes(modes(), before));
    auto first = host::TerminalFrontEnd::open(slave, slave);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(host::TerminalFrontEnd::open(slave, slave), nullptr) << "one takeover at a time";
}

}  // namespace

namespace {

TEST_F(TerminalFrontEndTest, TheLastScreenIsDrawnOnceOnTheMainScreenBelowTheCursor) {
    auto front_end = host::TerminalFrontEnd::open(slave, slave);
    ASSERT_NE(front_end, nullptr);
    std::string title = shift_jis::from_utf8("JPEG Viewer\nファイル名 = A.JPG\n");
    machine.console.write(title.data(), title.size());
    front_end->poll(machine);
    screen_output();

    front_end->show_last_screen(machine, 3);
    std::string shown = screen_output();
    const std::string leaving = "\x1b[0m\x1b[?25h" + std::string(LEAVE_ALTERNATE);
    ASSERT_EQ(shown.find(leaving), 0u) << "first the main screen, the cursor shown";
    size_t after_leaving = leaving.size();
    ASSERT_LT(after_leaving, shown.size()) << "the main screen left: " << shown.size() << " bytes";
    EXPECT_EQ(shown.find("\x1b[2J"), std::string::npos) << "the main screen is not cleared";
    // From the cursor's row down: 24 rows less the one after the picture, 73 x 23 cells from
    // column 3; the text's first two rows over its first 8 and 15 columns.
    auto cells = test_support::play_cells(shown.substr(after_leaving), 80, 24);
    EXPECT_EQ(cells.half_blocks(), 73 * 23 - 8 - 15);
    EXPECT_EQ(cells.row_text(0), "JPEG Viewer");
    EXPECT_EQ(cells.row_text(1), "ファイル名 = A.JPG");
    EXPECT_TRUE(cells.at(3, 22).half_block);
    EXPECT_FALSE(cells.at(3, 23).half_block);

    front_end.reset();
    EXPECT_EQ(screen_output().find("\xe2\x96\x80"), std::string::npos) << "drawn once";
    EXPECT_TRUE(same_modes(modes(), before));
}

}  // namespace
