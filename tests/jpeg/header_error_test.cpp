// A header error gives the console back only once the display of the file has been set up.
#include <gtest/gtest.h>

#include "app/program.h"
#include "jpeg/header_error.h"
#include "machine/program_exit.h"
#include "support/test_machine.h"

namespace {

// The text display as a header error leaves it, when it was off before.
bool text_display_after_header_error(test_support::TestMachine& machine) {
    machine.machine.display.text_on = false;
    int code = 0;
    try {
        jpeg::end_with_header_error();
    } catch (const machine::ProgramExit& exit) {
        code = exit.code;
    }
    EXPECT_EQ(code, 3);
    return machine.machine.display.text_on;
}

TEST(HeaderError, RestoresTheConsoleOnlyAfterTheDisplaySetUpOfTheFile) {
    test_support::TestMachine machine;
    machine::set_current(&machine.machine);
    app::reset_program_state();
    EXPECT_FALSE(text_display_after_header_error(machine));
    jpeg::note_display_set_up();
    EXPECT_TRUE(text_display_after_header_error(machine));
    // A new run starts with nothing set up.
    app::reset_program_state();
    EXPECT_FALSE(text_display_after_header_error(machine));
    machine::set_current(nullptr);
}

}  // namespace
