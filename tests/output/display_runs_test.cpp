// Whole runs for what the display set-up and the scan driver decide around the picture: the
// board missing or failing, the exit modes, clearing, the frame ring of a tall picture, the
// widest pictures a header admits, further images of a file.
#include <gtest/gtest.h>

#include <cstring>

#include "services/decoder_state.h"
#include "support/decode_file_run.h"
#include "support/give_back.h"
#include "support/marker_builder.h"
#include "support/picture_runs.h"

namespace {

using test_support::core_picture;
using test_support::encode;
using test_support::Picture;
using test_support::Rgb;
using test_support::SAMPLINGS;

using DisplayRuns = test_support::PictureRuns;

TEST_F(DisplayRuns, WithoutABoardOrWithOneThatNeverAnswersTheRunEndsWithCode4) {
    const std::string jpeg = encode(SAMPLINGS[2], 32, 16);
    for (bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "always busy" : "no board");
        t = std::make_unique<test_support::TestMachine>();
        t->add_file("PIC.jpg", jpeg);
        if (busy)
            t->machine.board.settings.always_busy = true;
        else
            t->machine.bus.detach(t->machine.board);
        const auto keys_before = test_support::key_assignments(t->machine.keyboard);
        EXPECT_EQ(t->run({"PIC"}), 4);
        EXPECT_TRUE(t->output().ends_with(busy ? "Ｃｈｒｏｍａｐｌａｎｅの初期化で異常が発生しました\n"
                                               : "Ｃｈｒｏｍａｐｌａｎｅがありません\n"))
            << t->output();
        EXPECT_TRUE(t->machine.display.text_on);
        EXPECT_EQ(test_support::key_assignments(t->machine.keyboard), keys_before);
        EXPECT_EQ(t->machine.heap.live_blocks, 16) << "the band rows come before the set-up";
    }
}

TEST_F(DisplayRuns, ExitModesAtTheEndOfTheRun) {
    const std::string jpeg = encode(SAMPLINGS[0], 16, 16);
    t->add_file("PIC.jpg", jpeg);
    std::string error;
    ASSERT_TRUE(t->machine.key_script.load("space space space", error)) << error;
    ASSERT_EQ(t->run({"-e1", "PIC"}), 0) << t->output();
    EXPECT_TRUE(t->machine.board.firmware_running()) << "exit mode 1 leaves the board initialised";
    EXPECT_EQ(t->machine.board.display().display_mode, 0);

    // The next run finds it running: no detection, no upload, no start-up delays.
    const uint64_t delays = t->machine.bus.wait_port_writes;
    ASSERT_EQ(t->run({"-e1", "PIC"}), 0);
    EXPECT_EQ(t->machine.bus.wait_port_writes, delays);
    expect_frame_holds(core_picture(jpeg));

    ASSERT_EQ(t->run({"PIC"}), 0);
    EXPECT_FALSE(t->machine.board.firmware_running()) << "exit mode 0 resets the board";
    EXPECT_EQ(t->machine.board.control_byte(), 0);
}

TEST_F(DisplayRuns, ClearingFollowsTheOptionAndThePictureSize) {
    struct Case {
        const char* option;
        int width, height;
        bool clears;
    } cases[] = {{"-c1", 640, 400, false}, {"-c1", 632, 400, true}, {"-c1", 640, 392, true},
                 {"-c0", 16, 16, false},   {"-c2", 640, 400, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.option << " " << c.width << " x " << c.height);
        expect_no_violation();
        t = std::make_unique<test_support::TestMachine>();
        t->add_file("PIC.jpg", encode(SAMPLINGS[0], c.width, c.height));
        std::memset(t->machine.board.frame_pixels(), 0x55, 640 * 808 * 3);
        ASSERT_EQ(t->run({"-w0", c.option, "PIC"}), 0);
        EXPECT_EQ(frame(0, 807)[0], c.clears ? 0 : 0x55);
    }
}

TEST_F(DisplayRuns, ATallPictureLeavesItsLastLinesInTheFrameRing) {
    const std::string jpeg = encode(SAMPLINGS[1], 64, 1000);
    ASSERT_EQ(run(jpeg, {"-w0"}), 0);
    const Picture decoded = core_picture(jpeg);
    Picture last_lines{64, 808, {decoded.rgb.begin() + 192 * 64 * 3, decoded.rgb.end()}};
    expect_frame_holds(last_lines, 192);
    EXPECT_EQ(t->machine.board.display().origin_y, (999 - 399) % 808);
}

TEST_F(DisplayRuns, TheWidestPicturesAHeaderAdmits) {
    const std::string jpeg = encode(SAMPLINGS[6], 32767, 16);
    const Picture decoded = core_picture(jpeg);
    ASSERT_EQ(run(jpeg, {"-w0"}), 0) << t->output();
    expect_frame_holds(decoded, 0, 0, 1280);
    ASSERT_EQ(run(jpeg, {"-w0", "-o-1"}), 0);
    expect_frame_holds(decoded, 0, 32767 - 1280, 1280);
    ASSERT_EQ(run(jpeg, {"-w0", "-m8"}), 0);
    expect_frame_holds(core_picture(jpeg, test_support::CoreConversion::eighth), 0, 0, 640);

    // A header of 32767 x 32767 over the data of a small picture: drawn until the bit reader
    // meets the end of image.
    std::string big = encode(SAMPLINGS[2], 64, 64);
    const size_t sof = big.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    big.replace(sof + 5, 4, "\x7F\xFF\x7F\xFF");
    for (const char* mode : {"-m0", "-m2", "-m3", "-m6", "-m8"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(run(big, {"-w0", mode}), 3);
        EXPECT_TRUE(t->output().ends_with("データ中にマーカー(D9)が現れました。\n")) << t->output();
    }
}

TEST_F(DisplayRuns, FurtherImagesOfAFileGoBelowTheFirstExceptInBlockMode) {
    const std::string first = encode(SAMPLINGS[2], 48, 32, 1), second = encode(SAMPLINGS[0], 40, 24, 2);
    const Picture upper = core_picture(first), lower = core_picture(second);
    ASSERT_EQ(run(first + second, {"-w0", "-y"}), 0);
    expect_frame_holds(upper);
    expect_frame_holds(lower, 32);
    ASSERT_EQ(run(first + second, {"-w0", "-y", "-m3"}), 0);
    expect_frame_holds(lower);
    expect_frame_holds(Picture{48, 8, {upper.rgb.begin() + 24 * 48 * 3, upper.rgb.end()}}, 24);
}

TEST(ScanDriver, TheTextScreenGoesOffAtTheBandOfRow192) {
    for (int height : {100, 191, 192, 200}) {
        for (const auto& sampling : {SAMPLINGS[0], SAMPLINGS[2]}) {
            test_support::TestMachine t;
            test_support::decode_file_run(t, encode(sampling, 16, height));
            EXPECT_EQ(t.machine.display.text_on, height <= 192) << height << " rows, " << sampling.name;
        }
    }
}

}  // namespace

namespace {

using test_support::FrameComponent;
using test_support::MarkerBuilder;
using test_support::ScanEntry;

// A frame of these components and a scan of these entries; all tables 0, a few data bytes.
std::string layout(std::initializer_list<FrameComponent> frame, std::initializer_list<ScanEntry> scan) {
    MarkerBuilder b;
    b.soi().dqt(0).dht(0, 0).dht(1, 0).sof(0xC0, 16, 16, frame).sos(scan).raw(std::string(64, '\0')).eoi();
    return b.bytes();
}

TEST(ScanDriver, RefusesLayoutsItCannotDraw) {
    struct Case {
        const char* name;
        std::string file;
        const char* message;
    } cases[] = {
        {"two components", layout({{1, 1, 1, 0}, {2, 1, 1, 0}}, {{1, 0, 0}, {2, 0, 0}}), "色空間が未知なので表示できません。\n"},
        {"four components", layout({{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}, {4, 1, 1, 0}}, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}),
         "色空間が未知なので表示できません。\n"},
        {"one of three", layout({{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}}, {{1, 0, 0}}),
         "Non-interleave はサポートしていません。\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = test_support::decode_file_run(c.file);
        EXPECT_EQ(result.exit_code, 4);
        EXPECT_TRUE(result.output.ends_with(c.message)) << result.output;
    }
}

TEST(ScanDriver, AnOutputModeOutsideTheSetIsRefusedAfterTheSetUp) {
    test_support::TestMachine t;
    const auto result = test_support::decode_file_run(t, encode(SAMPLINGS[0], 16, 16), 1, false,
                                                      [] { jpeg::state.output_mode = 4; });
    EXPECT_EQ(result.exit_code, 4);
    EXPECT_TRUE(result.output.ends_with("その機能は未サポートです。\n")) << result.output;
    EXPECT_TRUE(t.machine.board.firmware_running());
}

TEST_F(DisplayRuns, BandMemoryShortEndsTheRunWithCode4) {
    t->add_file("PIC.jpg", encode(SAMPLINGS[2], 2000, 16));
    t->machine.heap.limit_bytes = 15 * 2000 * 3;  // 15 of the 16 rows
    const auto keys_before = test_support::key_assignments(t->machine.keyboard);
    EXPECT_EQ(t->run({"PIC"}), 4);
    EXPECT_TRUE(t->output().ends_with("メモリーが足りません。\n")) << t->output();
    EXPECT_TRUE(t->machine.display.text_on);
    EXPECT_EQ(test_support::key_assignments(t->machine.keyboard), keys_before);
    EXPECT_FALSE(t->machine.board.firmware_running()) << "before the set-up";
}

}  // namespace
