#include "host/run_program.h"

#include <gtest/gtest.h>

#include "jpeg/decoder_state.h"
#include "platform/shift_jis.h"
#include "support/photo.h"
#include "support/test_machine.h"

namespace {

using test_support::TestMachine;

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

}  // namespace
