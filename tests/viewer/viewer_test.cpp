#include "viewer/viewer.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "services/console_control.h"
#include "services/way_out.h"
#include "ems/ems_line_store.h"
#include "services/decoder_state.h"
#include "machine/machine.h"
#include "machine/program_exit.h"
#include "support/board_clean.h"
#include "support/drawn_picture.h"
#include "support/give_back.h"
#include "support/program_on_machine.h"

namespace {

using jpeg::state;

// The Viewer on a machine of its own, after a picture of the given geometry was drawn.
class Viewer : public test_support::ProgramOnMachine {
protected:
    void SetUp() override {
        ProgramOnMachine::SetUp();
        state.info_level = 1;
        state.key_wait = 1;
        app::take_over_keys();  // as the display set-up leaves the keys
    }

    static void picture(int16_t display_width, int16_t display_height, int16_t frame_width, int16_t frame_height) {
        state.display_width = display_width;
        state.display_height = display_height;
        state.image_width = display_width;
        state.image_height = display_height;
        state.frame_width = frame_width;
        state.frame_height = frame_height;
    }
    void keys(const std::string& script) {
        std::string error;
        ASSERT_TRUE(m.key_script.load(script, error)) << error;
    }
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

namespace {

using test_support::frame_line;
using test_support::picture_line;

constexpr uint8_t ZOOM_HALF = 1;
constexpr uint8_t ZOOM_X1 = 2;
constexpr uint8_t ZOOM_X2 = 3;

// The Viewer after a picture was drawn on the simulated board.
class ViewerOnTheBoard : public Viewer {
protected:
    void TearDown() override {
        test_support::expect_board_clean(m.board);
        Viewer::TearDown();
    }
    // A picture of display_width x display_height in a frame of frame_width x frame_height,
    // the lines that do not fit kept in EMS when `in_ems`.
    void drawn(int16_t width, int16_t height, int16_t frame_width, int16_t frame_height, bool in_ems) {
        test_support::start_board(frame_width, frame_height);
        picture(width, height, frame_width, frame_height);
        if (in_ems) {
            ASSERT_EQ(ems::ems_setup(), 0);
        }
        test_support::draw_picture(width, in_ems ? height : std::min(height, frame_height));
    }
    const machine::BoardDisplayState& shown() const { return m.board.display(); }
    std::array<uint16_t, 4> full_screen() const { return {0, 0, 639, 399}; }
    // In the EMS form every frame line holds the picture line of the view's ring position.
    void expect_frame_holds(int16_t first_line, int16_t frame_height, int16_t width) {
        for (int16_t line = first_line; line < first_line + frame_height; ++line)
            ASSERT_EQ(frame_line(line % frame_height, width), picture_line(line, width)) << "picture line " << line;
    }
};

TEST_F(ViewerOnTheBoard, ASmallPictureCannotScrollAndZoomsWithinItsSize) {
    drawn(300, 200, 640, 808, false);
    keys("up:3 down:3 left:3 right:3 8 2 4 6 space");
    uint32_t before = m.board.mailbox_words();
    EXPECT_EQ(viewer::view_plain(), 0x20);
    EXPECT_EQ(m.board.mailbox_words(), before);  // every key stopped at an edge at once

    // At x2 the view is 300 x 200 still: x and y stay 0 and nothing scrolls.
    keys("rollup right:2 down:2 space");
    EXPECT_EQ(viewer::view_plain(), 0x20);
    EXPECT_EQ(shown().zoom_x, ZOOM_X2);
    EXPECT_EQ(shown().origin_x, 0);
    EXPECT_EQ(shown().origin_y, 0);
    EXPECT_EQ(shown().display_rect, full_screen());
    EXPECT_EQ(m.console.output(), "\a\a");
}

TEST_F(ViewerOnTheBoard, PlainFormZoomingOutOfA600LinePictureInA808LineFrame) {
    drawn(640, 600, 640, 808, false);
    keys("rolldown space");
    viewer::view_plain();
    EXPECT_EQ(shown().zoom_x, ZOOM_HALF);
    EXPECT_EQ(shown().zoom_y, ZOOM_HALF);
    EXPECT_EQ(shown().origin_x, 0);
    EXPECT_EQ(shown().origin_y, 0);
    EXPECT_EQ(shown().display_rect, (std::array<uint16_t, 4>{0, 0, 319, 299}));
}

TEST_F(ViewerOnTheBoard, RollDownAtOneQuarterAndRollUpAtEightTimesDoNothing) {
    drawn(640, 600, 640, 808, false);
    // The mailbox words one Viewer run sends.
    auto words_of = [&](const std::string& script) {
        keys(script);
        uint32_t before = m.board.mailbox_words();
        viewer::view_plain();
        return m.board.mailbox_words() - before;
    };
    uint32_t to_quarter = words_of("rolldown rolldown space");
    EXPECT_GT(to_quarter, 0u);
    EXPECT_EQ(words_of("rolldown rolldown rolldown space"), to_quarter);
    uint32_t to_eight_times = words_of("rollup rollup rollup space");
    EXPECT_GT(to_eight_times, 0u);
    EXPECT_EQ(words_of("rollup rollup rollup rollup space"), to_eight_times);
    EXPECT_EQ(m.console.output(), "\a\a\a\a");  // the start of each run, no more
}

TEST_F(ViewerOnTheBoard, EmsFormStartsAtTheBottomAndSwapsInTheLineAboveTheFrame) {
    drawn(1280, 1500, 1280, 400, true);
    keys("up space");
    viewer::view_with_ems();
    EXPECT_EQ(shown().origin_y, 1099 % 400);
    expect_frame_holds(1099, 400, 1280);
}

TEST_F(ViewerOnTheBoard, EmsFormZoomingInStaysWithinTheFrame) {
    // A 640-wide frame holds 808 lines: the view starts 408 lines below the frame's first.
    drawn(640, 1500, 640, 808, true);
    keys("rollup space");
    viewer::view_with_ems();
    EXPECT_EQ(shown().zoom_x, ZOOM_X2);
    EXPECT_EQ(shown().origin_x, 160);
    EXPECT_EQ(shown().origin_y, (692 + 200) % 808);  // y + 100 = 1200, at most B + 200
    EXPECT_EQ(shown().display_rect, full_screen());
}

TEST_F(ViewerOnTheBoard, EmsFormRoundsEveryOriginOfAReducedState) {
    drawn(1280, 1500, 1280, 400, true);
    keys("rolldown up:3 space");
    viewer::view_with_ems();
    EXPECT_EQ(shown().zoom_x, ZOOM_HALF);
    EXPECT_EQ(shown().display_rect, (std::array<uint16_t, 4>{0, 0, 639, 199}));
    EXPECT_EQ(shown().origin_y, 1098 % 400);  // y 1097, rounded up to an even line
    expect_frame_holds(1097, 400, 1280);
}

TEST_F(ViewerOnTheBoard, PlainFormSendsTheLineUnroundedAfterAScrollStep) {
    // Two images of a multi-image file, 1000 lines together, in an 808-line frame.
    drawn(640, 808, 640, 808, false);
    state.multi_image = 1;
    state.image_top = 500;
    state.image_height = 500;
    keys("rolldown up space");
    viewer::view_plain();
    // Start y 600; at one half y = 600 - 200 bounded by T - H = 200; then one step up.
    EXPECT_EQ(shown().zoom_x, ZOOM_HALF);
    EXPECT_EQ(shown().origin_y, 199);
}

TEST_F(ViewerOnTheBoard, HomeInAMultiImageFileGoesToTheFirstLineTheFrameHolds) {
    drawn(640, 808, 640, 808, false);
    state.multi_image = 1;
    state.image_top = 500;
    state.image_height = 500;
    keys("rollup rollup right:5 home space");
    viewer::view_plain();
    EXPECT_EQ(shown().zoom_x, ZOOM_X1);
    EXPECT_EQ(shown().origin_x, 0);
    EXPECT_EQ(shown().origin_y, 1000 - 808);
    EXPECT_EQ(shown().display_rect, full_screen());
}

TEST_F(ViewerOnTheBoard, AHeldCursorKeyStepsOncePerQueryAndWithShiftOncePerCode) {
    drawn(640, 600, 640, 808, false);  // start y 200
    keys("up:5 space");
    viewer::view_plain();
    EXPECT_EQ(shown().origin_y, 195);
    keys("shift+up:5 space");
    viewer::view_plain();
    EXPECT_EQ(shown().origin_y, 199);
    // A key already released when its code is read moves nothing.
    keys("up:0 space");
    uint32_t before = m.board.mailbox_words();
    viewer::view_plain();
    EXPECT_EQ(m.board.mailbox_words(), before);
}

TEST_F(ViewerOnTheBoard, ANumberKeyScrollsUntilAKeyArrivesOrTheEdge) {
    drawn(640, 600, 640, 808, false);
    keys("8 wait:10 x space");  // x arrives after ten status checks, and is dropped
    viewer::view_plain();
    EXPECT_EQ(shown().origin_y, 190);
    EXPECT_EQ(m.console.output(), "\a");
    keys("8 space");
    viewer::view_plain();
    EXPECT_EQ(shown().origin_y, 0);
}

TEST_F(ViewerOnTheBoard, AShortStoreStopsScrollingWhereItsLinesEnd) {
    m.ems.settings.pages = 10;
    drawn(1280, 2000, 1280, 400, true);
    ASSERT_EQ(state.ems_lines, 442);
    keys("8 space");
    viewer::view_with_ems();
    EXPECT_EQ(shown().origin_y, 1558 % 400);
    expect_frame_holds(1558, 400, 1280);
}

// Stands for the person at the keyboard: each time the Viewer waits for a key, the view is
// checked and the next key pressed.
class PersonAtTheKeyboard : public machine::FrontEnd {
public:
    PersonAtTheKeyboard(std::vector<uint8_t> keys, std::function<void(size_t)> at_each_stop)
        : keys_(std::move(keys)), at_each_stop_(std::move(at_each_stop)) {}
    void poll(machine::Machine&) override {}
    void wait_for_key(machine::Machine& m) override {
        at_each_stop_(next_);
        uint8_t key = next_ < keys_.size() ? keys_[next_++] : uint8_t{' '};
        m.keyboard.key_down(machine::HostKey::character, key);
    }

private:
    std::vector<uint8_t> keys_;
    std::function<void(size_t)> at_each_stop_;
    size_t next_ = 0;
};

TEST_F(ViewerOnTheBoard, ScrollingTheWholePictureShowsItsLinesOnTheScreen) {
    drawn(1280, 1000, 1280, 400, true);
    auto expect_screen_shows = [&](int16_t top) {
        std::vector<uint8_t> screen = test_support::screen();
        for (int16_t s = 0; s < 400; ++s) {
            std::vector<uint8_t> line = picture_line(top + s, 1280);
            line.resize(640 * 3);
            ASSERT_EQ(std::vector<uint8_t>(screen.begin() + s * 640 * 3, screen.begin() + (s + 1) * 640 * 3), line)
                << "screen line " << s << " of the view at " << top;
        }
    };
    // To the top, to the bottom, to the top again; at each stop the screen shows the view and
    // the frame holds exactly the lines around it.
    const int16_t stops[] = {600, 0, 600, 0};
    PersonAtTheKeyboard person({'8', '2', '8'}, [&](size_t stop) {
        ASSERT_LT(stop, std::size(stops));
        expect_screen_shows(stops[stop]);
        expect_frame_holds(stops[stop], 400, 1280);
    });
    m.front_end = &person;
    EXPECT_EQ(viewer::view_with_ems(), ' ');
    m.front_end = nullptr;
}

TEST_F(ViewerOnTheBoard, ABreakWhileViewingGivesTheConsoleBackAndReleasesTheStore) {
    drawn(1280, 1000, 1280, 400, true);
    ASSERT_GT(m.ems.allocated_pages(), 0);
    app::switch_text_display_off();  // as while a picture is drawn
    PersonAtTheKeyboard person({'8'}, [&](size_t) { m.break_pending = true; });
    m.front_end = &person;
    int code = -1;
    try {
        viewer::view_with_ems();
    } catch (const machine::ProgramExit& exit) {
        code = exit.code;
    }
    m.front_end = nullptr;
    EXPECT_EQ(code, 2);
    EXPECT_EQ(test_support::left_held(m, test_support::key_assignments(machine::Keyboard{})), "");
}

}  // namespace
