// Whole runs of the program over real files: the listing of what encoders write, and the
// refusal of the files the program cannot decode.
#include <gtest/gtest.h>

#include "services/decoder_state.h"
#include "support/libjpeg_codec.h"
#include "support/test_machine.h"

namespace {

using test_support::EncodeOptions;
using test_support::TestMachine;

std::string encoded(const EncodeOptions& options) {
    return test_support::encode_jpeg(options, test_support::test_pattern(options.width, options.height, options.components));
}

// The lines, in this order, each as a whole line of the output (other lines may stand between).
::testing::AssertionResult listed_in_order(const std::string& output, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const auto& line : lines) {
        size_t found = output.find("\n" + line + "\n", at == 0 ? 0 : at - 1);
        if (found == std::string::npos) {
            return ::testing::AssertionFailure() << "\"" << line << "\" not found in order in:\n" << output;
        }
        at = found + line.size() + 2;
    }
    return ::testing::AssertionSuccess();
}

TEST(ProgramListing, ListsWhatAnEncoderWritesAtEachLevel) {
    EncodeOptions options;
    options.width = 17;
    options.height = 9;
    options.restart_interval = 2;
    const std::string file = encoded(options);

    TestMachine brief;
    brief.add_file("PIC.jpg", file);
    brief.run({"-w0", "-i1", "PIC"});
    EXPECT_TRUE(listed_in_order(brief.output(), {"ファイル名 = PIC.jpg", "画像サイズ = 17 X 9"}));
    EXPECT_EQ(brief.output().find("SO"), std::string::npos);

    TestMachine markers;
    markers.add_file("PIC.jpg", file);
    markers.run({"-w0", "-i2", "PIC"});
    EXPECT_TRUE(listed_in_order(markers.output(), {"ファイル名 = PIC.jpg", "SOI :", "APP0: length=14", "SOF0: Baseline DCT",
                                                   "    : 画像サイズ 17 X 9", "    : コンポーネント数 3", "DRI : length=2"}));
    EXPECT_EQ(markers.output().find("JFIF Version"), std::string::npos);

    TestMachine details;
    details.add_file("PIC.jpg", file);
    details.run({"-w0", "-i3", "PIC"});
    EXPECT_TRUE(listed_in_order(details.output(),
                                {"SOI :", "APP0: length=14", "    : JFIF Version 1.1", "SOF0: Baseline DCT", "    : 画像サイズ 17 X 9",
                                 "    : コンポーネント数 3", "    : ｺﾝﾎﾟｰﾈﾝﾄID = 1 , 量子化ﾃｰﾌﾞﾙID = 0 , sampling比 = (2,2)",
                                 "    : ｺﾝﾎﾟｰﾈﾝﾄID = 2 , 量子化ﾃｰﾌﾞﾙID = 1 , sampling比 = (1,1)",
                                 "    : ｺﾝﾎﾟｰﾈﾝﾄID = 3 , 量子化ﾃｰﾌﾞﾙID = 1 , sampling比 = (1,1)", "    : 最大サンプリング比 = (2,2)",
                                 "DRI : length=2", "    : interval = 2"}));
}

TEST(ProgramListing, AnExtendedSequentialGreyFrame) {
    EncodeOptions options;
    options.components = 1;
    options.h_samp[0] = options.v_samp[0] = 1;
    options.quality = 10;  // 16-bit quantiser values: SOF1
    options.force_baseline = false;
    TestMachine t;
    t.add_file("GREY.jpg", encoded(options));
    t.run({"-w0", "-i3", "GREY"});
    EXPECT_TRUE(listed_in_order(t.output(), {"SOF1: Extended sequential DCT", "    : 画像サイズ 16 X 16", "    : コンポーネント数 1",
                                             "    : ｺﾝﾎﾟｰﾈﾝﾄID = 1 , 量子化ﾃｰﾌﾞﾙID = 0 , sampling比 = (1,1)",
                                             "    : 最大サンプリング比 = (1,1)"}));
}

TEST(ProgramListing, AFrameWithoutScanIsNoErrorAndTheViewerStillRuns) {
    TestMachine t;
    t.add_file("PIC.jpg", std::string("\xFF\xD8\xFF\xC0\x00\x0B\x08\x00\x10\x00\x20\x01\x01\x11\x00\xFF\xD9", 17));
    EXPECT_EQ(t.run({"PIC"}), 0);
    EXPECT_TRUE(listed_in_order(t.output(), {"ファイル名 = PIC.jpg", "画像サイズ = 32 X 16",
                                             "いきなりデータが終わってしまいました。SOSがありません。"}));
    EXPECT_EQ(jpeg::state.last_key, 0x1B) << "the Viewer read the ESC of an empty keyboard";
}

TEST(ProgramListing, RefusesTheRealFilesItCannotDecode) {
    const std::string images = test_support::shared_test_images();
    if (images.empty()) GTEST_SKIP() << "no shared test images";
    struct Case {
        const char* path;
        int exit_code;
        const char* last_line;
    };
    const Case cases[] = {
        {"libjpeg-turbo/testimgp.jpg", 3, "未サポートのＪＰＥＧフォーマット(194)です。"},
        {"jpegsuite/lossless_huffman/32x32x8_grayscale.jpg", 3, "未サポートのＪＰＥＧフォーマット(195)です。"},
        {"libjpeg-turbo/testimgari.jpg", 3, "フレームが見つかりません(201)。"},
        {"jpegsuite/ls/32x32x8_grayscale.jpg", 3, "解釈できないマーカー(F7)が現れました。"},
        {"mozjpeg/testorig12.jpg", 3, "１２ビット精度は未サポートです。"},
        {"jpeg-decoder/imagetestsuite/c8bc97335529d069a753c67475b8c82c.jpg", 3, "ハフマンテーブルのシンボル数(56)が異常です。"},
        {"jpeg-decoder/crashtest/invalid-dimensions.jpg", 3, "画像サイズ(3360 X 0)が異常です。"},
        {"jpeg-decoder/crashtest/max_size.jpg", 3, "画像サイズ(-1 X -1)が異常です。"},
        {"jpeg-decoder/crashtest/empty.jpg", 3, "ＪＰＥＧファイルが途中で終りました。"},
        {"jpeg-decoder/crashtest/missing-sof.jpg", 3, "ＪＰＥＧファイルが途中で終りました。"},
        {"jpeg-decoder/crashtest/missing-frame-image-1410.jpg", 0, "画像のないデータです。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TestMachine t;
        t.add_file("PIC.jpg", test_support::read_file(images + "/" + c.path));
        EXPECT_EQ(t.run({"-w0", "PIC"}), c.exit_code);
        EXPECT_TRUE(t.output().ends_with("\nファイル名 = PIC.jpg\n" + std::string(c.last_line) + "\n")) << t.output();
    }
}

}  // namespace
