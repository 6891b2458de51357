// The key assignments, their take-over and give-back, and the break handler, on a machine of
// their own.
#include "services/console_control.h"

#include <gtest/gtest.h>

#include <array>

#include "app/program.h"
#include "services/way_out.h"
#include "machine/machine.h"
#include "machine/program_exit.h"
#include "platform/platform.h"
#include "support/give_back.h"
#include "support/program_on_machine.h"

namespace {

using machine::HostKey;
using Assignment = std::array<uint8_t, 6>;

class ConsoleControl : public test_support::ProgramOnMachine {
protected:
    test_support::KeyAssignments assignments() const { return test_support::key_assignments(m.keyboard); }
    std::string sent_by(HostKey key) {
        m.keyboard.key_down(key);
        m.keyboard.key_up(key);
        std::string bytes;
        while (m.keyboard.console_key_waiting()) bytes.push_back(static_cast<char>(m.keyboard.console_read_char()));
        return bytes;
    }
};

TEST_F(ConsoleControl, TakeOverGivesTheNineKeysTheProgramsCodes) {
    app::take_over_keys();
    struct Case {
        HostKey key;
        uint8_t code;
    };
    const Case cases[] = {{HostKey::roll_up, 0x14}, {HostKey::roll_down, 0x15}, {HostKey::ins, 0x12},
                          {HostKey::del, 0x11},     {HostKey::up, 0x1E},        {HostKey::left, 0x1D},
                          {HostKey::right, 0x1C},   {HostKey::down, 0x1F},      {HostKey::home, 0x0B}};
    for (const Case& c : cases) EXPECT_EQ(sent_by(c.key), std::string(1, static_cast<char>(c.code)));
    EXPECT_EQ(m.break_handler, &app::on_break);
}

TEST_F(ConsoleControl, RestoreGivesTheUsersAssignmentsBackAndTheTextDisplayOn) {
    const Assignment users_own = {'R', 'U', 'N', '\r', 0, 0};
    m.keyboard.set_assignment(0x15, users_own.data());
    test_support::KeyAssignments before = assignments();
    for (int file = 0; file < 2; ++file) {  // a wildcard run of two files
        app::take_over_keys();
        EXPECT_NE(assignments(), before);
        app::switch_text_display_off();
        app::give_back();
        EXPECT_EQ(assignments(), before) << "after file " << file;
        EXPECT_TRUE(m.display.text_on);
    }
    EXPECT_EQ(sent_by(HostKey::roll_up), "RUN\r");
}

// The give-back also runs after a file that never reached the display set-up: the save areas
// hold nothing of the user's then, and the user's assignments must stay.
TEST_F(ConsoleControl, ARestoreBeforeAnySaveLeavesTheAssignmentsAlone) {
    test_support::KeyAssignments before = assignments();
    app::switch_text_display_off();
    app::give_back();
    EXPECT_EQ(assignments(), before);
    EXPECT_TRUE(m.display.text_on);
    EXPECT_EQ(sent_by(HostKey::up), "\x0B");
}

TEST_F(ConsoleControl, ABreakAfterTheTakeOverRestoresTheConsoleAndEndsWithCode2) {
    test_support::KeyAssignments before = assignments();
    app::take_over_keys();
    app::switch_text_display_off();
    m.break_pending = true;
    try {
        platform::console_input_ready();
        FAIL() << "the break did not end the program";
    } catch (const machine::ProgramExit& exit) {
        EXPECT_EQ(exit.code, 2);
    }
    EXPECT_EQ(assignments(), before);
    EXPECT_TRUE(m.display.text_on);
    EXPECT_FALSE(m.break_pending);
}

TEST_F(ConsoleControl, ABreakIsNoticedAtKeyReadsToo) {
    app::take_over_keys();
    m.break_pending = true;
    EXPECT_THROW(platform::console_read_char(), machine::ProgramExit);
    EXPECT_EQ(sent_by(HostKey::up), "\x0B");
}

TEST_F(ConsoleControl, ANewRunForgetsTheSavedAssignments) {
    app::take_over_keys();
    app::reset_program_state();
    // The program's codes are in force, as a run that ended without restoring would leave them;
    // the next run has saved nothing, so it does not write stale save areas over them.
    test_support::KeyAssignments now = assignments();
    app::give_back();
    EXPECT_EQ(assignments(), now);
}

}  // namespace
