// The board's and the EMS driver's faults that a run meets or ignores: each still ends as the
// program means it to, without a protocol violation.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "machine/machine.h"
#include "support/board_clean.h"
#include "support/give_back.h"
#include "support/photo.h"
#include "support/test_machine.h"

namespace {

using test_support::encode;
using test_support::SAMPLINGS;
using test_support::TestMachine;

// 64 x 1000 in 2 x 2 sampling: taller than any frame, so the EMS line store is used.
const std::string& tall_picture() {
    static const std::string jpeg = encode(SAMPLINGS[2], 64, 1000);
    return jpeg;
}

void tall_file(TestMachine& t) { t.add_file("PIC.jpg", tall_picture()); }

void with_keys(TestMachine& t, const char* script) {
    std::string error;
    ASSERT_TRUE(t.machine.key_script.load(script, error)) << error;
}

// Board faults that the set-up does not look at: the program never asks the board to move, so a
// missing relocation acknowledge changes nothing, and a frame height the board reports wrongly
// is ignored like every status of the frame configuration.
TEST(BoardFaults, ThoseTheRunDoesNotMeetOrIgnoresEndNormally) {
    for (bool wrong_line_count : {false, true}) {
        SCOPED_TRACE(wrong_line_count ? "wrong line count" : "no relocation acknowledge");
        TestMachine t;
        tall_file(t);
        with_keys(t, "space");
        t.machine.board.settings.no_relocation_acknowledge = !wrong_line_count;
        t.machine.board.settings.wrong_line_count = wrong_line_count;
        EXPECT_EQ(t.run({"-c0", "PIC"}), 0) << t.output();
        test_support::expect_board_clean(t.machine.board);
        EXPECT_EQ(t.machine.ems.open_handles(), 0);
        EXPECT_EQ(test_support::key_assignments(t.machine.keyboard), test_support::key_assignments(machine::Keyboard{}));
    }
}

// A board that stops answering in the middle of the picture: every transfer times out, the
// statuses are not looked at, and the run still ends.
TEST(BoardFaults, ABoardThatHangsWhileDrawingDoesNotHangTheRun) {
    TestMachine t;
    t.add_file("PIC.jpg", encode(SAMPLINGS[0], 32, 24));
    with_keys(t, "up up space");
    ASSERT_EQ(t.run({"-c0", "-e1", "PIC"}), 0);  // leaves the board running: the next run skips the upload
    t.machine.board.settings.hang_after_words = t.machine.board.mailbox_words() + 40;
    with_keys(t, "up up space");
    EXPECT_EQ(t.run({"-c0", "-e1", "PIC"}), 0) << t.output();
    EXPECT_EQ(t.machine.ems.open_handles(), 0);
    EXPECT_TRUE(t.machine.display.text_on);
}

// The EMS driver's faults cut the picture to the frame (the plain Viewer runs) with their note
// at level 2; silent at level 1.
TEST(EmsFaults, EachEndsInThePlainViewerWithItsNote) {
    struct Case {
        const char* name;
        std::function<void(machine::EmsSettings&)> fault;
        const char* note;
        bool silent_at_level_1;
    } cases[] = {
        {"missing", [](machine::EmsSettings& s) { s.installed = false; }, "ＥＭＭが未実装です。\n", true},
        {"not ready", [](machine::EmsSettings& s) { s.ready = false; }, "ＥＭＳが使用不可能です。\n", true},
        {"old version", [](machine::EmsSettings& s) { s.version = 0x32; }, "ＥＭＳのバージョン(32)が古いです。\n", true},
        {"no pages", [](machine::EmsSettings& s) { s.pages = 0; },
         "ＥＭＳが総て使用されています。ズリズリは出来ません。\n", false},
    };
    for (const Case& c : cases) {
        for (const char* level : {"-i1", "-i2"}) {
            SCOPED_TRACE(testing::Message() << c.name << " " << level);
            TestMachine t;
            tall_file(t);
            with_keys(t, "up up 2 space");
            c.fault(t.machine.ems.settings);
            EXPECT_EQ(t.run({"-c0", level, "PIC"}), 0) << t.output();
            const bool noted = t.output().find(c.note) != std::string::npos;
            EXPECT_EQ(noted, std::string(level) == "-i2" || !c.silent_at_level_1) << t.output();
            EXPECT_EQ(t.machine.ems.map_calls(), 0u) << "no store, so no line is saved or swapped";
            EXPECT_EQ(t.machine.ems.open_handles(), 0);
            test_support::expect_board_clean(t.machine.board);
        }
    }
}

}  // namespace
