#include "ems/ems_line_store.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/way_out.h"
#include "services/decoder_state.h"
#include "machine/machine.h"
#include "machine/program_exit.h"
#include "shift_jis/shift_jis.h"
#include "support/board_clean.h"
#include "support/drawn_picture.h"
#include "support/program_on_machine.h"

namespace {

using jpeg::state;

// The program's statics fresh, on a machine of its own, with the geometry the display set-up
// would leave.
class EmsLineStore : public test_support::ProgramOnMachine {
protected:
    void SetUp() override {
        ProgramOnMachine::SetUp();
        state.info_level = 1;
        geometry(1280, 2000, 400);
    }

    static void geometry(int16_t width, int16_t height, int16_t frame_height) {
        state.display_width = width;
        state.display_height = height;
        state.frame_width = 1280;
        state.frame_height = frame_height;
    }
    std::string output() const { return shift_jis::to_utf8(m.console.output()); }

    template <typename Call>
    static int exit_code(Call call) {
        try {
            call();
        } catch (const machine::ProgramExit& exit) {
            return exit.code;
        }
        return -1;
    }
};

struct RefusalCase {
    const char* name;
    void (*configure)(machine::EmsSettings&);
    const char* message_at_level_2;
};

const RefusalCase REFUSALS[] = {
    {"no driver", [](machine::EmsSettings& s) { s.installed = false; }, "ＥＭＭが未実装です。\n"},
    {"not ready", [](machine::EmsSettings& s) { s.ready = false; }, "ＥＭＳが使用不可能です。\n"},
    {"version 3.2", [](machine::EmsSettings& s) { s.version = 0x32; }, "ＥＭＳのバージョン(32)が古いです。\n"},
};

TEST_F(EmsLineStore, TheFirstThreeRefusalsSpeakOnlyFromLevel2) {
    for (const RefusalCase& refusal : REFUSALS) {
        for (int16_t level : {1, 2}) {
            machine::Machine fresh;
            Scope on_fresh(fresh);
            geometry(1280, 2000, 400);
            state.info_level = level;
            refusal.configure(fresh.ems.settings);
            EXPECT_EQ(ems::ems_setup(), -1) << refusal.name;
            EXPECT_EQ(state.ems_handle, 0) << refusal.name;
            EXPECT_EQ(fresh.ems.allocated_pages(), 0) << refusal.name;
            EXPECT_EQ(shift_jis::to_utf8(fresh.console.output()), level >= 2 ? refusal.message_at_level_2 : "")
                << refusal.name << " at level " << level;
        }
    }
}

TEST_F(EmsLineStore, NoFreePageIsReportedAtEveryLevel) {
    m.ems.settings.pages = 0;
    EXPECT_EQ(ems::ems_setup(), -1);
    EXPECT_EQ(output(), "ＥＭＳが総て使用されています。ズリズリは出来ません。\n");
}

TEST_F(EmsLineStore, AFailedAllocationIsAFunctionCallError) {
    // Every handle of the driver already taken by other programs.
    for (int i = 0; i < 255; ++i) {
        platform::EmsRegisters r;
        r.ah = 0x43;
        r.bx = 1;
        m.ems.interrupt(r);
        ASSERT_EQ(r.ah, 0);
    }
    EXPECT_EQ(ems::ems_setup(), -1);
    EXPECT_EQ(state.ems_handle, 0);
    EXPECT_EQ(output(), "ＥＭＳファンクショクコールでエラーが発生しました。\n");
    EXPECT_EQ(m.ems.allocated_pages(), 255);
}

TEST_F(EmsLineStore, AShortStoreTakesEveryFreePageAndSaysHowFarItReaches) {
    m.ems.settings.pages = 10;
    EXPECT_EQ(ems::ems_setup(), 0);
    EXPECT_EQ(state.ems_pages, 10);
    EXPECT_EQ(state.ems_lines, 442);  // 163840 / 3840 + 400
    EXPECT_NE(state.ems_handle, 0);
    EXPECT_EQ(state.ems_frame_segment, machine::EmsDriver::PAGE_FRAME_SEGMENT);
    EXPECT_EQ(m.ems.allocated_pages(), 10);
    EXPECT_EQ(output(), "ＥＭＳが不足しています。442ラインしかズリズリできません。\n");
}

TEST_F(EmsLineStore, EnoughPagesHoldTheWholePictureSilently) {
    state.info_level = 3;
    geometry(1280, 1500, 400);
    EXPECT_EQ(ems::ems_setup(), 0);
    EXPECT_EQ(state.ems_pages, 258);  // 1100 lines of 3840 bytes, rounded up to pages
    EXPECT_EQ(state.ems_lines, 1500);
    EXPECT_EQ(m.ems.allocated_pages(), 258);
    EXPECT_EQ(output(), "");

    // The need is worked out in 32 bits: 7000 lines of 1280 pixels are 26,880,000 bytes.
    machine::Machine big;
    Scope on_big(big);
    geometry(1280, 7400, 400);
    EXPECT_EQ(ems::ems_setup(), 0);
    EXPECT_EQ(state.ems_pages, 1641);
    EXPECT_EQ(state.ems_lines, 7400);
}

TEST_F(EmsLineStore, TheGiveBackFreesThePagesAndKeepsTheHandle) {
    ASSERT_EQ(ems::ems_setup(), 0);
    int16_t handle = state.ems_handle;
    app::give_back();
    EXPECT_EQ(m.ems.allocated_pages(), 0);
    EXPECT_EQ(m.ems.open_handles(), 0);
    EXPECT_EQ(state.ems_handle, handle);
}

struct SlotCase {
    int16_t width;
    int16_t k;
    int first_page;   // logical page in physical page 0
    int second_page;  // logical page in physical page 1, -1 when only one page is mapped
};

// Slot k ends at byte (k + 1) x rb; within 10 bytes of the end of its page (or exactly on it)
// the next page is mapped too.
const SlotCase SLOTS[] = {
    {1280, 0, 0, -1},    // bytes 0 to 3839
    {1280, 4, 0, 1},     // bytes 15360 to 19199 run over into page 1
    {179, 60, 1, -1},    // ends 11 bytes before the end of page 1
    {134, 162, 3, 4},    // ends 10 bytes before the end of page 3
    {1092, 4, 0, 1},     // ends 4 bytes before the end of page 0
    {1024, 15, 2, 3},    // ends exactly at the end of page 2
    {1280, 100, 3, -1},  // byte 384000: page 23 of a ring of 10 pages
};

TEST_F(EmsLineStore, EachSlotMapsTheOneOrTwoPagesItNeeds) {
    for (const SlotCase& slot : SLOTS) {
        machine::Machine fresh;
        Scope on_fresh(fresh);
        geometry(slot.width, 2000, 400);
        fresh.ems.settings.pages = 10;
        ASSERT_EQ(ems::ems_setup(), 0);
        uint32_t before = fresh.ems.map_calls();
        ems::ems_save_line(slot.k);
        std::string where = "width " + std::to_string(slot.width) + " slot " + std::to_string(slot.k);
        EXPECT_EQ(fresh.ems.map_calls() - before, slot.second_page < 0 ? 1u : 2u) << where;
        EXPECT_EQ(fresh.ems.mapping(0).logical_page, slot.first_page) << where;
        if (slot.second_page >= 0) {
            EXPECT_EQ(fresh.ems.mapping(1).logical_page, slot.second_page) << where;
        }
        EXPECT_EQ(fresh.ems.mapping(0).handle, state.ems_handle) << where;
    }
}

TEST_F(EmsLineStore, TheLastPageRunsOverIntoPageZero) {
    m.ems.settings.pages = 1;
    ASSERT_EQ(ems::ems_setup(), 0);
    ASSERT_EQ(state.ems_pages, 1);
    ems::ems_swap_line(4);  // bytes 15360 to 19199 of a ring of 16384
    EXPECT_EQ(m.ems.mapping(0).logical_page, 0);
    ASSERT_TRUE(m.ems.mapping(1).mapped);
    EXPECT_EQ(m.ems.mapping(1).logical_page, 0);
}

TEST_F(EmsLineStore, WithoutAStoreTheLineOperationsDoNothing) {
    ems::ems_save_line(0);
    ems::ems_swap_line(0);
    app::give_back();
    EXPECT_EQ(m.ems.map_calls(), 0u);
}

TEST_F(EmsLineStore, AMappingFailureGivesTheConsoleBackAndEndsWithCode5) {
    struct Case {
        const char* when;
        int32_t successful_mappings;  // after those of the set-up
        void (*line_operation)();
    };
    const Case cases[] = {
        {"drawing", 0, [] { ems::ems_save_line(3); }},
        // Slot 4 needs two mappings; the second fails.
        {"viewing", 1, [] { ems::ems_swap_line(4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        ASSERT_EQ(ems::ems_setup(), 0);
        m.ems.settings.mappings_before_failure = static_cast<int32_t>(m.ems.map_calls()) + c.successful_mappings;
        app::switch_text_display_off();  // as while a picture is drawn
        size_t before = m.console.output().size();
        EXPECT_EQ(exit_code(c.line_operation), 5);
        EXPECT_TRUE(m.display.text_on);
        EXPECT_EQ(shift_jis::to_utf8(m.console.output().substr(before)), "ＥＭＳの割り当てに失敗しました。\n");
        EXPECT_EQ(m.ems.allocated_pages(), 0);
        m.ems.settings.mappings_before_failure = -1;
    }
}

}  // namespace

namespace {

using test_support::frame_line;
using test_support::picture_line;

// A 1280-pixel-wide picture drawn on the board with a 400-line frame.
class EmsLineStoreOnTheBoard : public EmsLineStore {
protected:
    void SetUp() override {
        EmsLineStore::SetUp();
        test_support::start_board(1280, 400);
    }
    void TearDown() override {
        test_support::expect_board_clean(m.board);
        EmsLineStore::TearDown();
    }
    static std::vector<uint8_t> bytes(const std::vector<uint8_t>& line, size_t from, size_t to) {
        return {line.begin() + static_cast<std::ptrdiff_t>(from), line.begin() + static_cast<std::ptrdiff_t>(to)};
    }
};

TEST_F(EmsLineStoreOnTheBoard, SwapsBringEveryLineBackInBothDirections) {
    geometry(1280, 1000, 400);
    ASSERT_EQ(ems::ems_setup(), 0);
    test_support::draw_picture(1280, 1000);
    for (int16_t y = 0; y < 400; ++y) ASSERT_EQ(frame_line(y, 1280), picture_line(600 + (y + 200) % 400, 1280)) << y;

    // As the view moves up from the bottom: the line above the frame comes in, each slot once.
    for (int16_t k = 599; k >= 0; --k) ems::ems_swap_line(k);
    for (int16_t y = 0; y < 400; ++y) ASSERT_EQ(frame_line(y, 1280), picture_line(y, 1280)) << y;
    // And back down to the bottom.
    for (int16_t k = 0; k < 600; ++k) ems::ems_swap_line(k);
    for (int16_t y = 0; y < 400; ++y) ASSERT_EQ(frame_line(y, 1280), picture_line(600 + (y + 200) % 400, 1280)) << y;
}

TEST_F(EmsLineStoreOnTheBoard, ASlotRunningOverTheEndOfTheOnlyPageLandsAtItsStart) {
    m.ems.settings.pages = 1;
    ASSERT_EQ(ems::ems_setup(), 0);
    test_support::draw_picture(1280, 405);  // slots 0 to 4 saved; slot 4 is bytes 15360 to 19199

    ems::ems_swap_line(4);
    EXPECT_EQ(frame_line(4, 1280), picture_line(4, 1280));
    // Slot 0 lost its first 2816 bytes to the tail of slot 4, which holds line 404 now.
    ems::ems_swap_line(0);
    std::vector<uint8_t> expected = bytes(picture_line(404, 1280), 1024, 3840);
    std::vector<uint8_t> rest = bytes(picture_line(0, 1280), 2816, 3840);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(frame_line(0, 1280), expected);
}

}  // namespace
