#include "jpeg/quant_tables.h"

#include <gtest/gtest.h>

#include "services/decoder_state.h"
#include "jpeg/zigzag.h"
#include "support/program_session.h"
#include "support/segment_bytes.h"

namespace {

using jpeg::state;
using test_support::segment;

const uint8_t LUMINANCE[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                               14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                               18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                               49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

// An 8-bit entry of the luminance table: its values in zig-zag order, as a segment lists them.
std::string luminance_entry(uint8_t id) {
    std::string bytes(1, static_cast<char>(id));
    for (int k = 0; k < 64; ++k) bytes.push_back(static_cast<char>(LUMINANCE[jpeg::ZIGZAG_ORDER[k]]));
    return bytes;
}

class QuantTables : public ::testing::Test {
protected:
    std::optional<int> parse(const std::string& bytes, int16_t info_level = 0) {
        session.open_input(bytes);
        state.info_level = info_level;
        return session.call(jpeg::read_dqt_segment);
    }
    test_support::TestMachine machine;
    test_support::ProgramSession session{machine};
};

TEST_F(QuantTables, EightBitEntriesAreStoredTimesSixteenInZigZagOrder) {
    ASSERT_FALSE(parse(segment(luminance_entry(0) + luminance_entry(3))));
    for (int id : {0, 3}) {
        EXPECT_EQ(state.quant_tables[id].loaded, -1);
        EXPECT_EQ(state.quant_tables[id].values[0], 256);
        EXPECT_EQ(state.quant_tables[id].values[1], 11 * 16);
        EXPECT_EQ(state.quant_tables[id].values[2], 12 * 16);  // second in zig-zag: row 1, column 0
        EXPECT_EQ(state.quant_tables[id].values[63], 99 * 16);
    }
    EXPECT_EQ(state.quant_tables[1].loaded, 0);
}

TEST_F(QuantTables, SixtyFourBytesLeftAreNotRead) {
    ASSERT_FALSE(parse(segment(luminance_entry(0) + luminance_entry(1).substr(0, 64))));
    EXPECT_EQ(state.quant_tables[0].loaded, -1);
    EXPECT_EQ(state.quant_tables[1].loaded, 0);
}

TEST_F(QuantTables, ListingShowsTheFileValuesInNaturalOrder) {
    ASSERT_FALSE(parse(segment(luminance_entry(2)), 3));
    const std::string out = session.output();
    EXPECT_EQ(out.substr(0, out.find('\n', out.find("Prec")) + 1),
              "DQT : length=65\n"
              "    : ID = 2 , Prec = 8bits\n");
    EXPECT_NE(out.find("\n    :   16  11  10  16  24  40  51  61\n    :   12  12  14  19  26  58  60  55\n"),
              std::string::npos);
    EXPECT_NE(out.find("\n    :   72  92  95  98 112 100 103  99\n"), std::string::npos);
}

TEST_F(QuantTables, SixteenBitEntriesAreBigEndianAndKeptInSixteenBits) {
    std::string entry(1, '\x11');
    const uint16_t values[4] = {0x0102, 2047, 2048, 4096};
    for (int k = 0; k < 64; ++k) {
        const uint16_t v = k < 4 ? values[k] : 1;
        entry += std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
    }
    ASSERT_FALSE(parse(segment(entry), 3));
    const int16_t* stored = state.quant_tables[1].values;
    EXPECT_EQ(stored[0], 0x0102 * 16);
    EXPECT_EQ(stored[1], 32752);
    EXPECT_EQ(stored[2], -32768);  // 2048 x 16 wraps
    EXPECT_EQ(stored[3], 0);
    // The copy in the order block decoding gathers coefficients: entry 2 is row 1, column 0.
    for (int k = 0; k < 64; ++k)
        EXPECT_EQ(state.quant_tables[1].transposed[jpeg::TRANSPOSED_ZIGZAG_ORDER[k]], stored[k]) << k;
    EXPECT_EQ(state.quant_tables[1].transposed[1], -32768);
    EXPECT_NE(session.output().find("    : ID = 1 , Prec = 16bits\n    :  2582047   1"), std::string::npos) << session.output();
    EXPECT_NE(session.output().find("\n    : -2048   1"), std::string::npos);  // row 1: 2048 listed as it was kept
}

TEST_F(QuantTables, RefusalsEndTheProgramWithExitCode3) {
    struct Case {
        std::string bytes;
        const char* message;
    } cases[] = {
        {segment(luminance_entry(0x04)), "量子化テーブルの番号(4)が異常です。\n"},
        {segment(luminance_entry(0x20)), "量子化テーブルの精度(2)が異常です。\n"},
        {std::string("\x10\x03", 2), "ＤＱＴのパラメタ域が長すぎます(4097)。\n"},
        // A 16-bit entry that claims 129 bytes where 65 remain.
        {segment(luminance_entry(0x10)), "量子化テーブルの長さ(65)が異常です。\n"},
    };
    for (const Case& c : cases) {
        test_support::TestMachine other;
        test_support::ProgramSession run(other);
        run.open_input(c.bytes);
        EXPECT_EQ(run.call(jpeg::read_dqt_segment), 3) << c.message;
        EXPECT_EQ(run.output(), c.message);
    }
}

}  // namespace
