// The built program on a real terminal (a tmux pane) stopped and continued, by the suspend key
// and by signals, from a shell's job control as a person's shell does it.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>

#include "support/tmux_pane.h"

namespace {

class TerminalStopTest : public test_support::PaneTest {};

// A process stopped by a signal is in state T.
bool stopped(pid_t pid) {
    std::string stat = test_support::read_file("/proc/" + std::to_string(pid) + "/stat");
    size_t name_end = stat.rfind(')');
    return name_end != std::string::npos && stat.compare(name_end + 2, 1, "T") == 0;
}

TEST_F(TerminalStopTest, AStopGivesTheTerminalBackAndContinuingTakesItAgain) {
    machine.add_file("B.JPG", test_support::short_picture(7));
    enum class Stop { key, signal };
    for (Stop stop : {Stop::key, Stop::signal}) {
        SCOPED_TRACE(stop == Stop::key ? "Ctrl-Z" : "kill -TSTP");
        std::filesystem::remove(machine.directory + "/done");
        pane = std::make_unique<test_support::TmuxPane>(machine.directory);
        pane->start_as_job("--hold=off B.JPG");
        auto picture_up = [&] {
            return pane->screen_state() == "1 0" && pane->capture().find(test_support::COLOUR_CELL) != std::string::npos &&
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
            EXPECT_EQ(pane->capture().find(test_support::COLOUR_CELL), std::string::npos);
            pane->continue_job();
            EXPECT_TRUE(pane->wait_until(picture_up)) << "drawn again: " << pane->text();
            EXPECT_NE(pane->modes().find("-icanon"), std::string::npos) << "raw input again";
        }
        ASSERT_TRUE(pane->press_until_finished("Escape"));
        EXPECT_EQ(pane->file("code.txt"), "0\n");
        EXPECT_EQ(pane->file("after.txt"), pane->file("before.txt"));
    }
}

TEST_F(TerminalStopTest, AStopThatCannotStopLeavesTheRunWithTheTerminal) {
    // The pane's script is the session's only process group, with no shell to continue it: the
    // system drops the stop, and the run must go on as it was.
    machine.add_file("B.JPG", test_support::short_picture(9));
    pane->start("--hold=off B.JPG");
    auto picture_up = [&] {
        return pane->screen_state() == "1 0" && pane->capture().find(test_support::COLOUR_CELL) != std::string::npos;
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

TEST_F(TerminalStopTest, CtrlZAndFgInAShellLeaveTheKeysWorkingAsBefore) {
    machine.add_file("B.JPG", test_support::short_picture(8));
    pane->start_shell();
    ASSERT_TRUE(pane->wait_until([&] { return pane->text().find("$") != std::string::npos; }));
    pane->keys(std::string("\"'") + MIRUPIX_BINARY + "' --display=terminal B.JPG\" Enter");
    auto picture_up = [&] {
        return pane->screen_state() == "1 0" && pane->capture().find(test_support::COLOUR_CELL) != std::string::npos;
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
