// How a run hands the board back: exit mode 0 returns it to the PC's own display and resets its
// controller, so that the next run detects and loads it again; exit mode 1 only switches the
// display back, and the next run finds the board running. ESC in the Viewer and a run without
// key waiting leave the last picture on the screen.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/board_clean.h"
#include "support/photo.h"
#include "support/scripted_person.h"
#include "support/test_machine.h"
#include "support/trace_into.h"

namespace {

std::string photo() { return test_support::encode(test_support::SAMPLING_2X2, 320, 240, 9); }

std::vector<uint8_t> screen(const machine::Machine& m) {
    std::vector<uint8_t> rgb(640 * 400 * 3);
    m.board.compose_screen(rgb.data());
    return rgb;
}

class ExitModes : public ::testing::Test {
protected:
    void SetUp() override { t.add_file("PIC.jpg", photo()); }
    void TearDown() override { test_support::expect_board_clean(m.board); }

    struct Run {
        int code;
        std::string after_viewer;           // the port accesses once the Viewer has read its last key
        std::vector<uint8_t> viewer_screen;  // what the monitor showed while the Viewer waited
        uint64_t delays;                     // writes to the wait port: the start-up of a board
    };
    // A run of PIC with these options in which the Viewer is ended by `key`.
    Run run(std::vector<std::string> options, const char* key) {
        Run result{};
        std::ostringstream trace;
        test_support::ScriptedPerson person(key, [&](int) {
            result.viewer_screen = screen(m);
            m.bus.start_trace(test_support::trace_into(trace));
        });
        m.front_end = &person;
        const uint64_t delays = m.bus.wait_port_writes;
        options.push_back("PIC");
        result.code = t.run(options);
        m.bus.finish_trace();
        m.front_end = nullptr;
        result.after_viewer = trace.str();
        result.delays = m.bus.wait_port_writes - delays;
        return result;
    }

    test_support::TestMachine t;
    machine::Machine& m = t.machine;
};

// The status polls around each command are the board's ready waits: it reads busy three
// times after every command word.
constexpr const char* DISPLAY_MODE_0 =
    "in16 0x00D6 0x0328\n"
    "cli\n"
    "out16 0x00DC 0x0103\n"
    "in16 0x00D6 0xFFFF *3\n"
    "in16 0x00D6 0x0328\n"
    "out16 0x00DE 0x0000\n"
    "sti\n";

TEST_F(ExitModes, ModeZeroResetsTheBoardAndTheNextRunLoadsItAgain) {
    const Run first = run({}, "space");
    EXPECT_EQ(first.code, 0);
    EXPECT_GT(first.delays, 0u);
    // set_display_mode 0, reset_board, then 0 into REG_WIDTH and REG_CONTROL.
    EXPECT_EQ(first.after_viewer, std::string(DISPLAY_MODE_0) +
                                      "in16 0x00D6 0xFFFF *3\n"
                                      "in16 0x00D6 0x0328\n"
                                      "out16 0x00DC 0x00FC\n"
                                      "in16 0x00D6 0xFFFF *3\n"
                                      "in16 0x00D6 0x0000\n"
                                      "in8 0x00EE 0x00\n"
                                      "out8 0x00EE 0xFF\n"
                                      "out8 0x00D0 0x00\n"
                                      "out8 0x00EE 0x00\n");
    EXPECT_FALSE(m.board.firmware_running());
    EXPECT_EQ(m.board.control_byte(), 0);
    EXPECT_EQ(screen(m), std::vector<uint8_t>(640 * 400 * 3, 0)) << "the PC's own display";

    // Detected and loaded again, also when exit mode 1 first tries the board as it stands.
    for (const char* mode : {"-e0", "-e1"}) {
        SCOPED_TRACE(mode);
        const Run next = run({mode}, "space");
        EXPECT_EQ(next.code, 0);
        EXPECT_EQ(next.delays, first.delays);
        EXPECT_EQ(next.viewer_screen, first.viewer_screen);
    }
}

TEST_F(ExitModes, ModeOneLeavesTheBoardRunningForTheNextRun) {
    const Run first = run({"-e1"}, "space");
    EXPECT_EQ(first.code, 0);
    EXPECT_EQ(first.after_viewer, DISPLAY_MODE_0);
    EXPECT_TRUE(m.board.firmware_running());
    EXPECT_EQ(m.board.display().display_mode, 0);

    // The probe finds the board answering: no detection, no upload, no start-up delays.
    const Run next = run({"-e1"}, "return");
    EXPECT_EQ(next.code, 0);
    EXPECT_EQ(next.delays, 0u);
    EXPECT_EQ(next.viewer_screen, first.viewer_screen);
    EXPECT_EQ(next.after_viewer, DISPLAY_MODE_0);

    // Exit mode 0 never probes: it detects and loads the board whatever state it is in.
    const Run last = run({}, "space");
    EXPECT_EQ(last.delays, first.delays);
    EXPECT_FALSE(m.board.firmware_running());
}

TEST_F(ExitModes, EscAndRunsWithoutKeyWaitingLeaveThePictureShown) {
    for (const char* mode : {"-e0", "-e1"}) {
        SCOPED_TRACE(mode);
        const Run escaped = run({mode}, "esc");
        EXPECT_EQ(escaped.code, 0);
        EXPECT_EQ(escaped.after_viewer, "") << "no exit-mode step";
        EXPECT_EQ(screen(m), escaped.viewer_screen);
        EXPECT_EQ(m.board.display().display_mode, 1);

        const Run unwatched = run({mode, "-w0"}, "space");
        EXPECT_EQ(unwatched.code, 0);
        EXPECT_TRUE(unwatched.viewer_screen.empty()) << "no Viewer";
        EXPECT_EQ(screen(m), escaped.viewer_screen);
        EXPECT_EQ(m.board.display().display_mode, 1);
        EXPECT_TRUE(m.board.firmware_running());
    }
}

// Information level 0 turns the Viewer off but not key waiting: the exit-mode step runs.
TEST_F(ExitModes, LevelZeroHasNoViewerButTheExitModeStep) {
    const Run quiet = run({"-i0"}, "space");
    EXPECT_EQ(quiet.code, 0);
    EXPECT_TRUE(quiet.viewer_screen.empty());
    EXPECT_FALSE(m.board.firmware_running());
}

}  // namespace
