// Segments shorter than their fields: the bytes they lack read as zero, whatever the shared
// parameter buffer held before (the path, the fit writer's scratch row, an earlier segment),
// and the listing shows the zeros that were read.
#include <gtest/gtest.h>

#include <cstring>

#include "services/decoder_state.h"
#include "support/decode_file_run.h"
#include "support/marker_builder.h"

namespace {

using namespace std::string_literals;
using test_support::decode_file_run;
using test_support::DecodeResult;
using test_support::MarkerBuilder;

// What a scratch row of bright pixels leaves in the buffer: were it read for a missing field,
// every case below would end otherwise.
void fill_buffer_with_scratch() {
    test_support::mark_all_tables_loaded();
    std::memset(jpeg::state.param_buffer, 0xEE, sizeof jpeg::state.param_buffer);
}

// A 24 x 16 frame of one component, before the segment of the test.
MarkerBuilder grey_frame() { return MarkerBuilder().soi().sof(0xC0, 16, 24, {{1, 1, 1, 0}}); }

struct ShortSegment {
    const char* what;
    std::string file;
    int exit_code;
    std::string shown;  // a part of the listing at level 3
};

TEST(ShortSegments, TheMissingBytesReadAsZero) {
    const ShortSegment cases[] = {
        {"an empty DRI: no restart interval", MarkerBuilder().soi().segment(0xDD, "").eoi().bytes(),
         DecodeResult::RETURNED, "DRI : length=0\n    : interval = 0\n"},
        {"a DRI of one byte", MarkerBuilder().soi().segment(0xDD, "\x01").eoi().bytes(), DecodeResult::RETURNED,
         "DRI : length=1\n    : interval = 256\n"},
        {"an empty DNL: a height of 0", grey_frame().segment(0xDC, "").eoi().bytes(), 3, "画像サイズ(24 X 0)が異常です。\n"},
        {"an empty SOF: precision 0", MarkerBuilder().soi().segment(0xC0, "").eoi().bytes(), 3,
         "データ精度の値(0)が異常です。\n"},
        {"a SOF without its last component's sampling factors",
         MarkerBuilder().soi().segment(0xC0, "\x08\x00\x10\x00\x18\x01\x01"s).eoi().bytes(), 3,
         "水平方向のサンプリング比の値(0)が異常です。\n"},
        {"a SOF without its last quantisation table id",
         MarkerBuilder().soi().segment(0xC0, "\x08\x00\x10\x00\x18\x01\x01\x11"s).eoi().bytes(),
         DecodeResult::RETURNED, "ｺﾝﾎﾟｰﾈﾝﾄID = 1 , 量子化ﾃｰﾌﾞﾙID = 0 , sampling比 = (1,1)\n"},
        // Its scan has no data and meets the end of the file.
        {"a SOS without its last table byte", grey_frame().segment(0xDA, "\x01\x01").eoi().bytes(), 3,
         "ｺﾝﾎﾟｰﾈﾝﾄID = 1 , DCﾊﾌﾏﾝﾃｰﾌﾞﾙID = 0 , ACﾊﾌﾏﾝﾃｰﾌﾞﾙID = 0\n"},
    };
    for (const ShortSegment& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodeResult result = decode_file_run(c.file, 3, false, fill_buffer_with_scratch);
        EXPECT_NE(result.output.find(c.shown), std::string::npos) << result.output;
        EXPECT_EQ(result.exit_code, c.exit_code) << result.output;
    }
}

// Tables too short for one entry define none, and the stream goes on behind them.
TEST(ShortSegments, TablesTooShortForAnEntryDefineNone) {
    for (const std::string& table : {MarkerBuilder().segment(0xDB, "\x00"s + std::string(63, '\x01')).bytes(),
                                     MarkerBuilder().segment(0xC4, "\x00"s + std::string(15, '\x00')).bytes()}) {
        const DecodeResult result =
            decode_file_run(MarkerBuilder().soi().raw(table).eoi().bytes(), 3, false, [] {
                std::memset(jpeg::state.param_buffer, 0x01, sizeof jpeg::state.param_buffer);
            });
        EXPECT_EQ(result.exit_code, DecodeResult::RETURNED) << result.output;
        EXPECT_EQ(result.output.find("ID ="), std::string::npos) << result.output;
        EXPECT_EQ(jpeg::state.quant_tables[0].loaded, 0);
        EXPECT_EQ(jpeg::state.dc_tables[0].loaded, 0);
    }
}

}  // namespace
