// Every way a run ends, and what it gives back on the way: the nine key assignments, the text
// display and the EMS pages (all of them, on every way out), for each exit code, the break key, and the board's and the EMS
// driver's faults. No way out may break the board's protocol.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "output/picture_runs.h"
#include "support/test_machine.h"

namespace {

using test_support::encode;
using test_support::SAMPLINGS;
using test_support::TestMachine;

using Assignments = std::array<std::array<uint8_t, 6>, machine::Keyboard::SPECIAL_KEY_COUNT>;

Assignments assignments(const machine::Keyboard& keyboard) {
    Assignments all{};
    for (int i = 0; i < machine::Keyboard::SPECIAL_KEY_COUNT; ++i)
        keyboard.get_assignment(static_cast<uint16_t>(0x15 + i), all[i].data());
    return all;
}

struct ExitCase {
    const char* name;
    std::function<void(TestMachine&)> prepare;  // files, faults, key script
    std::vector<std::string> arguments;
    int code;
    const char* last_text;  // how standard output ends
};

// 64 x 1000 in 2 x 2 sampling: taller than any frame, so the EMS line store is used, and the
// text display goes off at line 192.
const std::string& tall_picture() {
    static const std::string jpeg = encode(SAMPLINGS[2], 64, 1000);
    return jpeg;
}

void tall_file(TestMachine& t) { t.add_file("PIC.jpg", tall_picture()); }

void with_keys(TestMachine& t, const char* script) {
    std::string error;
    ASSERT_TRUE(t.machine.key_script.load(script, error)) << error;
}

// The scan of the tall picture cut after about half its data and ended with EOI.
std::string cut_tall_picture() {
    const std::string& whole = tall_picture();
    return whole.substr(0, whole.size() / 2) + "\xFF\xD9";
}

// The mapping calls of drawing the tall picture; the Viewer swaps lines once it scrolls above
// the frame's first line.
uint32_t mappings_while_drawing() {
    TestMachine t;
    tall_file(t);
    with_keys(t, "space");
    EXPECT_EQ(t.run({"-c0", "PIC"}), 0);
    return t.machine.ems.map_calls();
}

const std::vector<ExitCase>& exit_cases() {
    static const std::vector<ExitCase> cases = {
        {"normal end after space", [](TestMachine& t) { tall_file(t), with_keys(t, "space"); }, {"PIC"}, 0,
         "\a"},
        {"ESC in the Viewer", [](TestMachine& t) { tall_file(t), with_keys(t, "up esc"); }, {"PIC"}, 0, "\a"},
        {"usage", [](TestMachine&) {}, {}, 1, "\n"},
        {"bad option", [](TestMachine&) {}, {"-m4", "PIC"}, 2, "の指定が間違っています．\n"},
        {"no such file", [](TestMachine&) {}, {"NONE"}, 2, "ＪＰＥＧファイルをオープンできません。\n"},
        {"break while drawing", [](TestMachine& t) { tall_file(t), t.machine.break_pending = true; }, {"PIC"}, 2,
         "\n"},
        {"bad header", [](TestMachine& t) { t.add_file("PIC.jpg", std::string("\xFF\xD8\xFF\x01", 4)); }, {"PIC"},
         3, "。\n"},
        {"marker in the data while drawing", [](TestMachine& t) { t.add_file("PIC.jpg", cut_tall_picture()); },
         {"PIC"}, 3, "データ中にマーカー(D9)が現れました。\n"},
        {"no board", [](TestMachine& t) { tall_file(t), t.machine.bus.detach(t.machine.board); }, {"PIC"}, 4,
         "Ｃｈｒｏｍａｐｌａｎｅがありません\n"},
        {"board always busy", [](TestMachine& t) { tall_file(t), t.machine.board.settings.always_busy = true; },
         {"PIC"}, 4, "Ｃｈｒｏｍａｐｌａｎｅの初期化で異常が発生しました\n"},
        {"no room for the band", [](TestMachine& t) { tall_file(t), t.machine.heap.limit_bytes = 1000; }, {"PIC"},
         4, "メモリーが足りません。\n"},
        {"EMS mapping fails while drawing",
         [](TestMachine& t) { tall_file(t), t.machine.ems.settings.mappings_before_failure = 3; }, {"PIC"}, 5,
         "ＥＭＳの割り当てに失敗しました。\n"},
        {"EMS mapping fails while viewing",
         [](TestMachine& t) {
             tall_file(t), with_keys(t, "8");
             t.machine.ems.settings.mappings_before_failure = static_cast<int32_t>(mappings_while_drawing());
         },
         {"PIC"}, 5, "ＥＭＳの割り当てに失敗しました。\n"},
    };
    return cases;
}

TEST(ExitPaths, EveryEndGivesBackWhatItsPathGivesBack) {
    for (const ExitCase& c : exit_cases()) {
        SCOPED_TRACE(c.name);
        TestMachine t;
        c.prepare(t);
        const Assignments user = assignments(t.machine.keyboard);
        std::vector<std::string> arguments = c.arguments;
        if (!arguments.empty()) arguments.insert(arguments.begin(), "-c0");
        EXPECT_EQ(t.run(arguments), c.code) << t.output();
        EXPECT_TRUE(t.output().ends_with(c.last_text)) << t.output();
        EXPECT_EQ(assignments(t.machine.keyboard), user) << "the user's key assignments";
        EXPECT_TRUE(t.machine.display.text_on);
        EXPECT_EQ(t.machine.ems.open_handles(), 0) << "EMS pages given back";
        EXPECT_EQ(t.machine.board.violation_count(), 0u) << t.machine.board.violation_list();
    }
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
        EXPECT_EQ(t.machine.board.violation_count(), 0u) << t.machine.board.violation_list();
        EXPECT_EQ(t.machine.ems.open_handles(), 0);
        EXPECT_EQ(assignments(t.machine.keyboard), assignments(machine::Keyboard{})) << "the user's key assignments";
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
            EXPECT_EQ(t.machine.board.violation_count(), 0u) << t.machine.board.violation_list();
        }
    }
}

}  // namespace
