// The frame and scan headers: their checks in order, their listing at every level, and the
// choice of scan driver.
#include <gtest/gtest.h>

#include "services/decoder_state.h"
#include "file_decoding/frame_header.h"
#include "support/decode_file_run.h"
#include "support/marker_builder.h"

namespace {

using namespace std::string_literals;
using test_support::decode_file_run;
using test_support::DecodeResult;
using test_support::FrameComponent;
using test_support::mark_all_tables_loaded;
using test_support::MarkerBuilder;
using test_support::u16;

// What the scan driver does after the hand-over is not looked at here: only what was listed up
// to it.
::testing::AssertionResult listed_before_scan(const DecodeResult& result, const std::string& listing) {
    if (result.output.starts_with(listing)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "output:\n" << result.output << "\nexpected to start with:\n" << listing;
}

std::string colour_file() {
    return MarkerBuilder()
        .soi()
        .jfif_app0()
        .com("hello")
        .sof(0xC0, 16, 32, {{1, 2, 2, 0}, {2, 1, 1, 1}, {3, 1, 1, 1}})
        .dri(4)
        .sos({{1, 0, 0}, {2, 1, 1}, {3, 1, 1}})
        .raw(std::string(64, '\0'))
        .eoi()
        .bytes();
}

TEST(HeaderListing, LevelOneShowsTheCommentAndTheSizeOnly) {
    DecodeResult result = decode_file_run(colour_file(), 1, false, mark_all_tables_loaded);
    EXPECT_TRUE(listed_before_scan(result, "コメント域 = hello\n画像サイズ = 32 X 16\n"));
    EXPECT_EQ(result.output.find("SOS"), std::string::npos);
}

TEST(HeaderListing, LevelTwoShowsAMarkerLinePerSegment) {
    DecodeResult result = decode_file_run(colour_file(), 2, false, mark_all_tables_loaded);
    EXPECT_TRUE(listed_before_scan(result,
                                   "SOI :\n"
                                   "APP0: length=14\n"
                                   "COM : length=5\n"
                                   "    : hello\n"
                                   "SOF0: Baseline DCT\n"
                                   "    : 画像サイズ 32 X 16\n"
                                   "    : コンポーネント数 3\n"
                                   "DRI : length=2\n"
                                   "SOS : Baseline scan\n"));
    EXPECT_EQ(result.output.find("Interleave"), std::string::npos);
}

const char* const LEVEL_3_LISTING =
    "SOI :\n"
    "APP0: length=14\n"
    "    : JFIF Version 1.2\n"
    "COM : length=5\n"
    "    : hello\n"
    "SOF0: Baseline DCT\n"
    "    : 画像サイズ 32 X 16\n"
    "    : コンポーネント数 3\n"
    "    : ｺﾝﾎﾟｰﾈﾝﾄID = 1 , 量子化ﾃｰﾌﾞﾙID = 0 , sampling比 = (2,2)\n"
    "    : ｺﾝﾎﾟｰﾈﾝﾄID = 2 , 量子化ﾃｰﾌﾞﾙID = 1 , sampling比 = (1,1)\n"
    "    : ｺﾝﾎﾟｰﾈﾝﾄID = 3 , 量子化ﾃｰﾌﾞﾙID = 1 , sampling比 = (1,1)\n"
    "    : 最大サンプリング比 = (2,2)\n"
    "DRI : length=2\n"
    "    : interval = 4\n"
    "SOS : Baseline scan\n"
    "    : スキャン数 3\n"
    "    : ｺﾝﾎﾟｰﾈﾝﾄID = 1 , DCﾊﾌﾏﾝﾃｰﾌﾞﾙID = 0 , ACﾊﾌﾏﾝﾃｰﾌﾞﾙID = 0\n"
    "    : ｺﾝﾎﾟｰﾈﾝﾄID = 2 , DCﾊﾌﾏﾝﾃｰﾌﾞﾙID = 1 , ACﾊﾌﾏﾝﾃｰﾌﾞﾙID = 1\n"
    "    : ｺﾝﾎﾟｰﾈﾝﾄID = 3 , DCﾊﾌﾏﾝﾃｰﾌﾞﾙID = 1 , ACﾊﾌﾏﾝﾃｰﾌﾞﾙID = 1\n"
    "    : Interleave\n";

TEST(HeaderListing, LevelsThreeAndFiveAddTheDetails) {
    for (int level : {3, 5}) {
        SCOPED_TRACE(level);
        DecodeResult result = decode_file_run(colour_file(), level, false, mark_all_tables_loaded);
        EXPECT_TRUE(listed_before_scan(result, LEVEL_3_LISTING));
        EXPECT_EQ(jpeg::state.restart_interval, 4);
    }
}

TEST(HeaderListing, TheHalfWidthKatakanaLeaveAsSingleShiftJisBytes) {
    test_support::TestMachine machine;
    decode_file_run(machine, colour_file(), 3, false, mark_all_tables_loaded);
    const std::string& sjis = machine.machine.console.output();
    // "ｺﾝﾎﾟｰﾈﾝﾄID = 1": ten half-width characters, one byte each.
    EXPECT_NE(sjis.find("    : \xBA\xDD\xCE\xDF\xB0\xC8\xDD\xC4ID = 1 , "), std::string::npos);
}

TEST(FrameHeader, AnExtendedSequentialFrameOfEightBitsIsTakenAndListedAsSuch) {
    std::string bytes = MarkerBuilder().soi().sof(0xC1, 3, 5, {{7, 1, 1, 2}}).eoi().bytes();
    DecodeResult result = decode_file_run(bytes, 2);
    EXPECT_EQ(result.exit_code, DecodeResult::RETURNED);
    EXPECT_EQ(result.output,
              "SOI :\nSOF1: Extended sequential DCT\n    : 画像サイズ 5 X 3\n    : コンポーネント数 1\n"
              "いきなりデータが終わってしまいました。SOSがありません。\n");
    EXPECT_EQ(jpeg::state.image_width, 5);
    EXPECT_EQ(jpeg::state.image_height, 3);
    EXPECT_EQ(jpeg::state.components[0].id, 7);
    EXPECT_EQ(jpeg::state.components[0].quant_id, 2);
}

TEST(FrameHeader, FourComponentsPassTheFrameChecksAndTheLargestFactorsAreKept) {
    std::string bytes =
        MarkerBuilder().soi().sof(0xC0, 8, 8, {{1, 1, 3, 0}, {2, 4, 1, 1}, {3, 2, 2, 2}, {4, 1, 1, 3}}).eoi().bytes();
    DecodeResult result = decode_file_run(bytes, 3);
    EXPECT_EQ(result.exit_code, DecodeResult::RETURNED);
    EXPECT_NE(result.output.find("    : 最大サンプリング比 = (4,3)\n"), std::string::npos);
    EXPECT_EQ(jpeg::state.component_count, 4);
    EXPECT_EQ(jpeg::state.components[1].h_samp, 4);
    EXPECT_EQ(jpeg::state.components[1].v_samp, 1);
}

struct HeaderErrorCase {
    const char* what;
    std::string bytes;
    const char* message;
};

std::string frame_with(uint8_t code, int precision, int height, int width, std::initializer_list<FrameComponent> components) {
    return MarkerBuilder().soi().sof(code, height, width, components, precision).eoi().bytes();
}

TEST(FrameHeader, EveryCheckEndsTheProgramWithItsMessage) {
    const HeaderErrorCase cases[] = {
        {"length field 1", MarkerBuilder().soi().segment_with_length(0xC0, 1, "").bytes(), "SOFのパラメタ域が長すぎます(65535)。\n"},
        {"length 4097", MarkerBuilder().soi().segment_with_length(0xC0, 4099, "").bytes(), "SOFのパラメタ域が長すぎます(4097)。\n"},
        {"SOF0 of 12 bits", frame_with(0xC0, 12, 8, 8, {{1, 1, 1, 0}}), "データ精度の値(12)が異常です。\n"},
        {"SOF1 of 12 bits", frame_with(0xC1, 12, 8, 8, {{1, 1, 1, 0}}), "１２ビット精度は未サポートです。\n"},
        {"SOF1 of 9 bits", frame_with(0xC1, 9, 8, 8, {{1, 1, 1, 0}}), "１２ビット精度は未サポートです。\n"},
        {"height 0", frame_with(0xC0, 8, 0, 8, {{1, 1, 1, 0}}), "画像サイズ(8 X 0)が異常です。\n"},
        {"width 0", frame_with(0xC0, 8, 8, 0, {{1, 1, 1, 0}}), "画像サイズ(0 X 8)が異常です。\n"},
        {"height 32768", frame_with(0xC0, 8, 32768, 8, {{1, 1, 1, 0}}), "画像サイズ(8 X -32768)が異常です。\n"},
        {"width 65535", frame_with(0xC0, 8, 8, 65535, {{1, 1, 1, 0}}), "画像サイズ(-1 X 8)が異常です。\n"},
        {"five components", frame_with(0xC0, 8, 8, 8, {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}, {4, 1, 1, 0}, {5, 1, 1, 0}}),
         "コンポーネントの数(5)が多すぎます。\n"},
        {"h 0", frame_with(0xC0, 8, 8, 8, {{1, 1, 1, 0}, {2, 0, 1, 0}}), "水平方向のサンプリング比の値(0)が異常です。\n"},
        {"h 5 before v 0", frame_with(0xC0, 8, 8, 8, {{1, 5, 0, 9}}), "水平方向のサンプリング比の値(5)が異常です。\n"},
        {"v 0", frame_with(0xC0, 8, 8, 8, {{1, 1, 0, 0}}), "垂直方向のサンプリング比の値(0)が異常です。\n"},
        {"v 5 before table 9", frame_with(0xC0, 8, 8, 8, {{1, 1, 5, 9}}), "垂直方向のサンプリング比の値(5)が異常です。\n"},
        {"table 4", frame_with(0xC0, 8, 8, 8, {{1, 1, 1, 3}, {2, 1, 1, 4}}), "量子化テーブルＩＤの値(4)が異常です。\n"},
        {"RST0 after the frame", MarkerBuilder().soi().sof(0xC0, 8, 8, {{1, 1, 1, 0}}).raw("\xFF\xD0").bytes(),
         "予期しないマーカー(208)が現れました。\n"},
        {"a second frame", MarkerBuilder().soi().sof(0xC0, 8, 8, {{1, 1, 1, 0}}).sof(0xC0, 8, 8, {{1, 1, 1, 0}}).bytes(),
         "予期しないマーカー(192)が現れました。\n"},
        {"SOI after the frame", MarkerBuilder().soi().sof(0xC0, 8, 8, {{1, 1, 1, 0}}).soi().bytes(),
         "予期しないマーカー(216)が現れました。\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DecodeResult result = decode_file_run(c.bytes);
        EXPECT_EQ(result.exit_code, 3);
        EXPECT_TRUE(result.output.ends_with(c.message)) << result.output;
        EXPECT_EQ(result.output.find("異常"), result.output.rfind("異常")) << "one message only";
    }
}

TEST(FrameHeader, FindComponentLooksOnlyAtTheFramesComponents) {
    jpeg::state.component_count = 2;
    jpeg::state.components[0].id = 5;
    jpeg::state.components[1].id = 9;
    jpeg::state.components[2].id = 7;
    EXPECT_EQ(jpeg::find_component(5), 0);
    EXPECT_EQ(jpeg::find_component(9), 1);
    EXPECT_EQ(jpeg::find_component(7), -1);
    jpeg::state.components[1].id = 5;
    EXPECT_EQ(jpeg::find_component(5), 0) << "the first of two equal ids";
}

std::string scan_file(const std::string& sos_payload) {
    return MarkerBuilder()
        .soi()
        .sof(0xC0, 8, 8, {{1, 1, 1, 0}, {2, 1, 1, 1}, {3, 1, 1, 1}})
        .segment(0xDA, sos_payload)
        .raw(std::string(8, '\0'))
        .eoi()
        .bytes();
}

// Huffman tables 0 of both classes and quantisation table 0 loaded, nothing else.
void load_tables_0() {
    jpeg::state.dc_tables[0].loaded = -1;
    jpeg::state.ac_tables[0].loaded = -1;
    jpeg::state.quant_tables[0].loaded = -1;
}

TEST(ScanHeader, EveryCheckEndsTheProgramWithItsMessage) {
    const HeaderErrorCase cases[] = {
        {"length field 0", MarkerBuilder().soi().sof(0xC0, 8, 8, {{1, 1, 1, 0}}).segment_with_length(0xDA, 0, "").bytes(),
         "SOSのパラメタ域が長すぎます(65534)。\n"},
        {"five scan components", scan_file("\x05\x01\x00\x01\x00\x01\x00\x01\x00\x01\x00"s), "スキャンの数(5)が多すぎます。\n"},
        {"DC table 2", scan_file(std::string("\x01\x01\x20", 3)), "未定義のＤＣハフマンテーブル(2)を使用しています。\n"},
        {"DC table 1 not loaded, AC 5 too", scan_file(std::string("\x01\x01\x15", 3)), "未定義のＤＣハフマンテーブル(1)を使用しています。\n"},
        {"AC table 1 not loaded", scan_file(std::string("\x01\x01\x01", 3)), "未定義のＡＣハフマンテーブル(1)を使用しています。\n"},
        {"AC table 15", scan_file(std::string("\x01\x01\x0F", 3)), "未定義のＡＣハフマンテーブル(15)を使用しています。\n"},
        {"component 9", scan_file("\x02\x01\x00\x09\x00"s), "未定義の成分(9)がスキャンに現れました。\n"},
        {"quantisation table 1 not loaded", scan_file("\x02\x01\x00\x02\x00"s),
         "未定義の量子化テーブル(1)を使用しています。\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DecodeResult result = decode_file_run(c.bytes, 3, false, load_tables_0);
        EXPECT_EQ(result.exit_code, 3);
        EXPECT_TRUE(result.output.ends_with(std::string("    : 最大サンプリング比 = (1,1)\n") + c.message)) << result.output;
    }
}

TEST(ScanHeader, TheHighNibbleSelectsTheDcTableAndTheLowOneTheAcTable) {
    DecodeResult result = decode_file_run(scan_file(std::string("\x01\x03\x10", 3)), 3, false, [] {
        load_tables_0();
        jpeg::state.dc_tables[1].loaded = -1;
        jpeg::state.quant_tables[1].loaded = -1;
    });
    EXPECT_NE(result.output.find("    : ｺﾝﾎﾟｰﾈﾝﾄID = 3 , DCﾊﾌﾏﾝﾃｰﾌﾞﾙID = 1 , ACﾊﾌﾏﾝﾃｰﾌﾞﾙID = 0\n"), std::string::npos)
        << result.output;
    EXPECT_EQ(jpeg::state.scan_components[0].dc_table, 1);
    EXPECT_EQ(jpeg::state.scan_components[0].ac_table, 0);
    EXPECT_EQ(jpeg::state.scan_components[0].comp_index, 2);
}

TEST(ScanHeader, AllComponentsOfAColourFrameGoToTheInterleavedDriverAnythingElseNot) {
    struct Case {
        std::string bytes;
        const char* listed;
    };
    const Case cases[] = {
        {scan_file("\x03\x01\x00\x02\x00\x03\x00"s), "    : Interleave\n"},
        {scan_file("\x01\x02\x00"s), "    : Non-interleave\n"},
        {MarkerBuilder().soi().sof(0xC0, 8, 8, {{1, 1, 1, 0}}).sos({{1, 0, 0}}).bytes(), "    : Non-interleave\n"},
        {MarkerBuilder().soi().sof(0xC0, 8, 8, {{1, 1, 1, 0}, {2, 1, 1, 0}}).sos({{1, 0, 0}, {2, 0, 0}}).bytes(),
         "    : Interleave\n"},
        // A frame of no components: a scan of none is not interleaved.
        {MarkerBuilder().soi().sof(0xC0, 8, 8, {}).sos({}).bytes(), "    : スキャン数 0\n    : Non-interleave\n"},
    };
    for (const auto& c : cases) {
        DecodeResult result = decode_file_run(c.bytes, 3, false, [] {
            load_tables_0();
            jpeg::state.quant_tables[1].loaded = -1;
        });
        EXPECT_NE(result.output.find(std::string("SOS : Baseline scan\n")), std::string::npos) << result.output;
        EXPECT_NE(result.output.find(c.listed), std::string::npos) << result.output;
    }
}

TEST(ScanHeader, TablesLoadedBeforeTheFileSatisfyTheChecks) {
    // Nothing in the file defines a table: those of an earlier file count.
    DecodeResult result = decode_file_run(colour_file(), 3, false, mark_all_tables_loaded);
    EXPECT_TRUE(listed_before_scan(result, LEVEL_3_LISTING));
    DecodeResult without = decode_file_run(colour_file(), 3);
    EXPECT_EQ(without.exit_code, 3);
    EXPECT_TRUE(without.output.ends_with("未定義のＤＣハフマンテーブル(0)を使用しています。\n"));
}

}  // namespace
