#include "viewer/viewer.h"

#include <string>

#include <gtest/gtest.h>

#include "app/console_control.h"
#include "app/program.h"
#include "ems/ems_line_store.h"
#include "jpeg/decoder_state.h"
#include "machine/machine.h"

namespace {

using jpeg::state;

// The Viewer on a machine of its own, after a picture of the given geometry was drawn.
class Viewer : public ::testing::Test {
protected:
    void SetUp() override {
        machine::set_current(&m);
        app::reset_program_state();
        state.info_level = 1;
        state.key_wait = 1;
        app::take_over_keys();  // as the display set-up leaves the keys
    }
    void TearDown() override { machine::set_current(nullptr); }

    static void picture(int16_t display_width, int16_t display_height, int16_t frame_width, int16_t frame_height) {
        state.display_width = display_width;
        state.display_height = display_height;
        state.frame_width = frame_width;
        state.frame_height = frame_height;
    }
    void keys(const std::string& script) {
        std::string error;
        ASSERT_TRUE(m.key_script.load(script, error)) << error;
    }

    machine::Machine m;
};

TEST_F(Viewer, EndsOnSpaceReturnOrEscAndLeavesTheKey) {
    for (auto [name, code] : {std::pair{"space", 0x20}, {"return", 0x0D}, {"esc", 0x1B}}) {
        SetUp();
        picture(640, 400, 640, 808);
        keys(name);
        EXPECT_EQ(viewer::view_plain(), code) << name;
        EXPECT_EQ(state.last_key, code) << name;
    }
}

TEST_F(Viewer, DropsWaitingKeysRingsOnceAndRingsForEveryKeyWithoutAnAction) {
    picture(640, 400, 640, 808);
    m.keyboard.key_down(machine::HostKey::character, 'x');
    m.keyboard.key_down(machine::HostKey::character, ' ');
    // INS and DEL are the program's keys too, but the Viewer has nothing for them.
    keys("ins del a 5 return");
    EXPECT_EQ(viewer::view_plain(), 0x0D);
    EXPECT_EQ(m.console.output(), "\a\a\a\a\a");
}

TEST_F(Viewer, TheEmsFormSwapsTheLineAboveTheFrameInOnTheFirstStepUp) {
    picture(1280, 1500, 1280, 400);
    ASSERT_EQ(ems::ems_setup(), 0);
    keys("up space");
    uint32_t before = m.ems.map_calls();
    EXPECT_EQ(viewer::view_with_ems(), 0x20);
    // Slot 1099 lies at byte 4220160: page 257, offset 9472, in one page.
    EXPECT_EQ(m.ems.map_calls() - before, 1u);
    EXPECT_EQ(m.ems.mapping(0).logical_page, 257);
}

}  // namespace
