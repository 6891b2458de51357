#include "host/run_program.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "services/decoder_state.h"
#include "shift_jis/shift_jis.h"
#include "support/libjpeg_codec.h"
#include "support/photo.h"
#include "support/test_machine.h"

namespace {

using test_support::TestMachine;
const auto announced = test_support::announced_files;

TEST(RunProgram, ReturnsTheExitCodeAndKeepsStandardOutput) {
    machine::Machine machine;
    EXPECT_EQ(host::run_program(machine, {}), 1);
    EXPECT_EQ(machine.console.output().rfind("JPEG Viewer for Chromaplane  Ver 1.04 , ", 0), 0u);
    EXPECT_EQ(host::run_program(machine, {"-m4"}), 2);
}

TEST(RunProgram, EveryRunStartsFromAFreshProgram) {
    TestMachine t;
    t.add_file("PIC.jpg", "\xFF\xD8\xFF\xD9");
    ASSERT_EQ(t.run({"-m8", "-l640", "-y", "PIC"}), 0);
    ASSERT_EQ(jpeg::state.last_key, 0x1B) << "the Viewer ended on the ESC of an empty keyboard";
    ASSERT_EQ(t.run({"-w0", "PIC"}), 0);
    EXPECT_EQ(jpeg::state.output_mode, 0);
    EXPECT_EQ(jpeg::state.max_frame_width, 1280);
    EXPECT_EQ(jpeg::state.multi_image, 0);
    EXPECT_EQ(jpeg::state.last_key, 0);
}

TEST(RunProgram, ArgumentsAndNamesCrossAsShiftJis) {
    TestMachine t;
    t.add_file("写真/表.jpg", "\xFF\xD8\xFF\xD9");
    EXPECT_EQ(t.run({"写真\\表"}), 0);
    EXPECT_NE(t.machine.console.output().find(shift_jis::from_utf8("ファイル名 = 写真\\表.jpg\n")), std::string::npos);
}

// A run that ends in the middle of the picture leaves its file open and its band rows held,
// as MS-DOS lets a process end; the next run on the machine finds them taken back, so a run
// over many bad files does not run out of handles or memory.
TEST(RunProgram, WhatARunLeftIsTakenBackWhenTheNextStarts) {
    TestMachine t;
    const std::string picture = test_support::encode(test_support::SAMPLING_2X2, 64, 64);
    t.add_file("CUT.jpg", picture.substr(0, picture.size() / 2) + "\xFF\xD9");
    t.add_file("PIC.jpg", picture);
    t.machine.heap.limit_bytes = 64 * 1024;
    for (int run = 0; run < 20; ++run) {
        ASSERT_EQ(t.run({"-w0", "CUT"}), 3) << "run " << run;
        EXPECT_EQ(t.machine.files.open_count(), 1);
        EXPECT_EQ(t.machine.heap.live_blocks, 16);
    }
    EXPECT_EQ(t.run({"-w0", "PIC"}), 0) << t.output();
    EXPECT_EQ(t.machine.files.open_count(), 0);
    EXPECT_EQ(t.machine.heap.live_blocks, 0);
}

void stray_handler(int) { ADD_FAILURE() << "a handler of an earlier run was called"; }

// Before the program installs its break handler, a break ends the run with code 2.
TEST(RunProgram, ABreakBeforeAHandlerIsInstalledEndsWithCode2) {
    TestMachine t;
    t.add_file("PIC.jpg", "\xFF\xD8\xFF\xD9");
    t.machine.break_handler = stray_handler;
    t.machine.break_pending = true;
    EXPECT_EQ(t.run({"PIC"}), 2);
    EXPECT_FALSE(t.machine.break_pending);
    EXPECT_TRUE(t.machine.display.text_on);
    EXPECT_EQ(t.machine.files.open_count(), 0);
}

const char* const EMPTY_JPEG = "\xFF\xD8\xFF\xD9";  // no image: the Viewer still waits for a key
const char* const TRUNCATED_JPEG = "\xFF\xD8\xFF";


// Several names as a shell's wildcard gives them: a run for each, until something that the next
// run would meet as well.
TEST(RunForEachFile, GoesOnAfterABadFileAndStopsWhereTheNextRunWouldFailTheSame) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* keys;
        bool board;
        std::vector<std::string> announced;
        int code;
    };
    const std::vector<std::string> ABC = {"a.jpg", "b.jpg", "c.jpg"};
    const Case cases[] = {
        {"every file", {"a", "-i2", "c"}, "space space", true, {"a.jpg", "c.jpg"}, 0},
        {"bad data in the middle", {"a", "bad", "c"}, "space space", true, {"a.jpg", "bad.jpg", "c.jpg"}, 3},
        {"a missing file in the middle", {"a", "missing", "c"}, "space space", true, {"a.jpg", "c.jpg"}, 2},
        {"the last failure counts", {"missing", "bad", "a"}, "space", true, {"bad.jpg", "a.jpg"}, 3},
        {"ESC in the second of three", {"a", "b", "c"}, "space esc space", true, {"a.jpg", "b.jpg"}, 0},
        {"ESC in a wildcard of the first", {"?.jpg", "c"}, "space esc", true, {"a.jpg", "b.jpg"}, 0},
        {"no board", {"photo", "a"}, "space", false, {"photo.jpg"}, 4},
        {"a refused option", {"-m4", "a", "b"}, "space", true, {}, 2},
        {"the usage asked for", {"a", "-?", "b"}, "space", true, {}, 1},
        {"one name is one run", {"-w0", "a"}, "", true, {"a.jpg"}, 0},
        // After "--", one command line as typed at the prompt: a second name is the program's to refuse.
        {"two names after --", {"--", "a", "b"}, "space space", true, {}, 2},
        {"one before and one after --", {"a", "--", "b"}, "space space", true, {}, 2},
        {"names before -- with an option after it", {"a", "c", "--", "-w0"}, "", true, {"a.jpg", "c.jpg"}, 0},
        {"one name after --", {"--", "-w0", "c"}, "", true, {"c.jpg"}, 0},
    };
    for (const Case& c : cases) {
        TestMachine t;
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) t.add_file(name, EMPTY_JPEG);
        t.add_file("bad.jpg", TRUNCATED_JPEG);
        t.add_file("photo.jpg", test_support::encode_jpeg({}, test_support::test_pattern(16, 16, 3)));
        if (!c.board) t.machine.bus.detach(t.machine.board);
        std::string error;
        ASSERT_TRUE(t.machine.key_script.load(c.keys, error)) << error;
        EXPECT_EQ(host::run_for_each_file(t.machine, host::split_host_options(c.arguments)), c.code) << c.name;
        EXPECT_EQ(announced(t.output()), c.announced) << c.name;
    }
}

TEST(RunForEachFile, TheBreakKeyEndsTheSequence) {
    TestMachine t;
    t.add_file("a.jpg", EMPTY_JPEG);
    t.add_file("b.jpg", EMPTY_JPEG);
    t.machine.break_pending = true;
    EXPECT_EQ(host::run_for_each_file(t.machine, host::split_host_options({"a", "b"})), 2);
    EXPECT_EQ(announced(t.output()), std::vector<std::string>{"a.jpg"});

    // Closing the window while the Viewer waits: the front end raises the break.
    TestMachine closed;
    closed.add_file("a.jpg", EMPTY_JPEG);
    closed.add_file("b.jpg", EMPTY_JPEG);
    struct ClosedWindow : machine::FrontEnd {
        void poll(machine::Machine&) override {}
        void wait_for_key(machine::Machine& m) override { m.break_pending = true; }
    } front_end;
    closed.machine.front_end = &front_end;
    EXPECT_EQ(host::run_for_each_file(closed.machine, host::split_host_options({"a", "b"})), 2);
    EXPECT_EQ(announced(closed.output()), std::vector<std::string>{"a.jpg"});
    EXPECT_FALSE(closed.machine.break_pending);
}

// A front end sees the machine between two runs, so that the text screen the first run gave
// back (on again) is shown before the second run prints its first line.
TEST(RunForEachFile, TheFrontEndFollowsTheMachineBetweenRuns) {
    TestMachine t;
    // Taller than 192 lines: the text display goes off while the picture is drawn.
    t.add_file("tall.jpg",
               test_support::encode_jpeg({.width = 16, .height = 256}, test_support::test_pattern(16, 256, 3)));
    t.add_file("b.jpg", EMPTY_JPEG);
    struct Recorder : machine::FrontEnd {
        std::vector<std::pair<size_t, bool>> polls;  // titles printed so far, text display on
        void poll(machine::Machine& m) override {
            const std::string& out = m.console.output();
            size_t titles = 0;
            for (size_t at = out.find("JPEG Viewer"); at != std::string::npos; at = out.find("JPEG Viewer", at + 1))
                ++titles;
            polls.emplace_back(titles, m.display.text_on);
        }
        void wait_for_key(machine::Machine& m) override { m.keyboard.key_down(machine::HostKey::character, ' '); }
    } front_end;
    t.machine.front_end = &front_end;
    EXPECT_EQ(host::run_for_each_file(t.machine, host::split_host_options({"tall", "b"})), 0);
    auto last_of_first_run = std::find_if(front_end.polls.rbegin(), front_end.polls.rend(),
                                          [](const auto& poll) { return poll.first == 1; });
    ASSERT_NE(last_of_first_run, front_end.polls.rend());
    EXPECT_TRUE(last_of_first_run->second) << "the last look before the second run finds the text display on";
    EXPECT_TRUE(std::any_of(front_end.polls.begin(), front_end.polls.end(), [](const auto& poll) {
        return poll.first == 1 && !poll.second;
    })) << "the first run's picture took the text display off";
}

// A name as a PC-98's disk holds it, in Shift-JIS bytes that are no UTF-8: 表 is 95h 5Ch.
TEST(RunProgram, ANameThatIsNotUtf8ReachesTheProgramByteForByte) {
    TestMachine t;
    t.add_file("\x95\x5C.jpg", EMPTY_JPEG);
    t.add_file("\x95\x5C/\x8E\xCA.jpg", EMPTY_JPEG);  // 写 inside the directory 表
    EXPECT_EQ(t.run({"-w0", "\x95\x5C"}), 0);
    EXPECT_EQ(t.run({"-w0", "\x95\x5C\\\x8E\xCA"}), 0);
    EXPECT_EQ(announced(t.output()), (std::vector<std::string>{"表.jpg", "表\\写.jpg"}));
}

}  // namespace
