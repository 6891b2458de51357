// The command line through whole runs: usage, every option rule, the file-name errors.
#include <gtest/gtest.h>

#include <sstream>

#include "services/decoder_state.h"
#include "support/test_machine.h"

namespace {

using test_support::TestMachine;

const std::string BANNER = "JPEG Viewer for Chromaplane  Ver 1.04 , simulated PC-9801\n";

std::string bad_parameter(const std::string& argument) {
    return "パラメタ（" + argument + "）の指定が間違っています．\n";
}

TEST(Usage, NoArgumentsShowsTheBannerAndTheUsageWithCode1) {
    TestMachine t;
    EXPECT_EQ(t.run({}), 1);
    std::string out = t.output();
    ASSERT_EQ(out.rfind(BANNER, 0), 0u);
    EXPECT_NE(out.find("使用法 : MIRUPIX [options] filename\n"), std::string::npos);
    EXPECT_NE(out.find("が使用可能\n\nキー待ち時"), std::string::npos) << "line 11 is followed by an empty line";
    EXPECT_TRUE(out.ends_with("連続表示中はESCで画面を残したまま途中終了\n"));
}

TEST(Usage, LinesThreeToTenAre73BytesInShiftJis) {
    TestMachine t;
    t.run({});
    std::istringstream lines(t.machine.console.output());
    std::vector<std::string> usage;
    for (std::string line; std::getline(lines, line);) usage.push_back(line);
    ASSERT_EQ(usage.size(), 1u + 15u + 1u);  // banner, fifteen lines and the empty one after line 11
    for (int n = 3; n <= 10; ++n) EXPECT_EQ(usage[n].size(), 73u) << "usage line " << n;
    // The defaults in parentheses stand in one column.
    for (int n = 3; n <= 10; ++n) EXPECT_EQ(usage[n].back(), ')') << "usage line " << n;
    EXPECT_EQ(usage[12], "");
}

TEST(Usage, QuestionMarkShowsUsageUnlessABadOptionCameFirst) {
    struct Case {
        std::vector<std::string> arguments;
        int code;
        bool usage_shown;
    };
    const Case cases[] = {
        {{"-?"}, 1, true},
        {{"/?", "PIC"}, 1, true},
        {{"-?", "-m4"}, 1, true},
        {{"-m4", "-?"}, 2, false},
        {{"A", "B", "-?"}, 2, false},
    };
    for (const Case& c : cases) {
        TestMachine t;
        EXPECT_EQ(t.run(c.arguments), c.code) << c.arguments[0];
        EXPECT_EQ(t.output().find("使用法") != std::string::npos, c.usage_shown) << c.arguments[0];
    }
}

// Each accepted case runs on a file that exists, so the run ends normally; the option fields
// are still as the run left them.
TEST(Options, AcceptedValuesSetTheirFields) {
    using jpeg::DecoderState;
    struct Case {
        std::string option;
        int16_t DecoderState::*field;
        int16_t value;
    };
    const Case cases[] = {
        {"-m1", &DecoderState::output_mode, 1},   {"/M8", &DecoderState::output_mode, 8},
        {"-m5", &DecoderState::output_mode, 5},   {"-mx", &DecoderState::output_mode, 0},
        {"-m+6", &DecoderState::output_mode, 6},  {"-m 3", &DecoderState::output_mode, 3},
        {"-l640", &DecoderState::max_frame_width, 640}, {"-L1280", &DecoderState::max_frame_width, 1280},
        {"-l800px", &DecoderState::max_frame_width, 800}, {"-lx", &DecoderState::max_frame_width, 1280},
        // The value is read as a 16-bit C run-time reads "%d": 66176 wraps to 640.
        {"-l66176", &DecoderState::max_frame_width, 640},
        {"-o-20", &DecoderState::screen_offset, -20}, {"-o40000", &DecoderState::screen_offset, -25536},
        {"-c0", &DecoderState::clear_mode, 0},    {"-c2", &DecoderState::clear_mode, 2},
        {"-w0", &DecoderState::key_wait, 0},      {"-e1", &DecoderState::exit_mode, 1},
        {"-i3", &DecoderState::info_level, 3},    {"-i0", &DecoderState::info_level, 0},
        {"-i-3", &DecoderState::info_level, 1},   {"-i", &DecoderState::info_level, 1},
        {"-ix", &DecoderState::info_level, 1},    {"-I40000", &DecoderState::info_level, 1},
        {"-y", &DecoderState::multi_image, -1},   {"-yes", &DecoderState::multi_image, -1},
    };
    for (const Case& c : cases) {
        TestMachine t;
        t.add_file("PIC.jpg", "\xFF\xD8\xFF\xD9");
        EXPECT_EQ(t.run({c.option, "PIC"}), 0) << c.option << "\n" << t.output();
        EXPECT_EQ(jpeg::state.*c.field, c.value) << c.option;
    }
}

TEST(Options, DefaultsWithoutOptions) {
    TestMachine t;
    t.add_file("PIC.jpg", "\xFF\xD8\xFF\xD9");
    EXPECT_EQ(t.run({"PIC"}), 0);
    EXPECT_EQ(jpeg::state.output_mode, 0);
    EXPECT_EQ(jpeg::state.max_frame_width, 1280);
    EXPECT_EQ(jpeg::state.screen_offset, 0);
    EXPECT_EQ(jpeg::state.clear_mode, 1);
    EXPECT_EQ(jpeg::state.info_level, 1);
    EXPECT_EQ(jpeg::state.key_wait, 1);
    EXPECT_EQ(jpeg::state.exit_mode, 0);
    EXPECT_EQ(jpeg::state.multi_image, 0);
}

TEST(Options, ALaterOptionOverridesAnEarlierOne) {
    TestMachine t;
    t.add_file("PIC.jpg", "\xFF\xD8\xFF\xD9");
    EXPECT_EQ(t.run({"-m1", "PIC", "-m2"}), 0);
    EXPECT_EQ(jpeg::state.output_mode, 2);
}

TEST(Options, RejectedArgumentsAreNamedWithCode2) {
    const std::string rejected[] = {"-m4", "-m7", "-m9", "-m", "-m-1", "-l639", "-l1281", "-l",
                                    "-c3", "-c-1", "-w2", "-e2", "-e", "-o", "-z1", "-", "/", "-ｶ"};
    for (const std::string& argument : rejected) {
        TestMachine t;
        t.add_file("PIC.jpg", "\xFF\xD8\xFF\xD9");
        EXPECT_EQ(t.run({"PIC", argument, "-m1"}), 2) << argument;
        EXPECT_EQ(t.output(), BANNER + bad_parameter(argument)) << argument;
    }
}

TEST(Options, ARejectedArgumentIsShownWithItsControlBytesAsQuestionMarks) {
    TestMachine t;
    t.add_file("PIC.jpg", "\xFF\xD8\xFF\xD9");
    EXPECT_EQ(t.run({"PIC", "-z\x1B[31m\x07\x7F"}), 2);
    EXPECT_EQ(t.output(), BANNER + bad_parameter("-z?[31m??"));
}

TEST(Options, ASecondFileNameIsRejectedNamingIt) {
    TestMachine t;
    t.add_file("A.jpg", "\xFF\xD8\xFF\xD9");
    EXPECT_EQ(t.run({"A", "-m1", "写真"}), 2);
    EXPECT_EQ(t.output(), BANNER + bad_parameter("写真"));
}

TEST(Options, NoFileNameEndsWithoutALineEnd) {
    TestMachine t;
    EXPECT_EQ(t.run({"-m1", "-w0"}), 2);
    EXPECT_EQ(t.output(), BANNER + "ＪＰＥＧファイルが指定されてません。");
}

}  // namespace
