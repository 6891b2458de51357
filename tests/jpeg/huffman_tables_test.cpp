#include "jpeg/huffman_tables.h"

#include <gtest/gtest.h>

#include <cstring>

#include "services/decoder_state.h"
#include "services/output_mode.h"
#include "support/program_session.h"
#include "support/segment_bytes.h"

namespace {

using jpeg::state;
using test_support::huffman_definition;
using test_support::segment;

const std::vector<int> LUMINANCE_DC_COUNTS = {0, 1, 5, 1, 1, 1, 1, 1, 1};
const std::vector<uint8_t> LUMINANCE_DC_SYMBOLS = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

struct Parsed {
    std::optional<int> exit_code;
    std::string output;
};

class HuffmanTables : public ::testing::Test {
protected:
    Parsed parse(const std::string& bytes, int16_t info_level = 0) {
        session.open_input(bytes);
        state.info_level = info_level;
        Parsed parsed;
        parsed.exit_code = session.call(jpeg::read_dht_segment);
        parsed.output = session.output();
        return parsed;
    }
    test_support::TestMachine machine;
    test_support::ProgramSession session{machine};
};

TEST_F(HuffmanTables, TwoDefinitionsInOneSegmentFillBothSlots) {
    const std::vector<uint8_t> ac_symbols = {0x01, 0x00, 0x11};
    Parsed parsed = parse(segment(huffman_definition(0x00, LUMINANCE_DC_COUNTS, LUMINANCE_DC_SYMBOLS) +
                                  huffman_definition(0x10, {0, 2, 1}, ac_symbols)));
    ASSERT_FALSE(parsed.exit_code) << parsed.output;

    const jpeg::HuffTable& dc = state.dc_tables[0];
    EXPECT_EQ(dc.loaded, -1);
    EXPECT_EQ(dc.first_length_index, 1);
    const uint16_t min_code[] = {0, 0, 2, 14, 30, 62, 126, 254, 510, 1022, 2044};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(dc.min_code[i], min_code[i]) << "length " << i + 1;
    EXPECT_EQ(dc.code_limit[1], 1);
    EXPECT_EQ(dc.code_limit[2], 7);
    EXPECT_EQ(dc.value_index[3], 6);
    // Every code of this table lies below 1024: each symbol sits at its code's value.
    const uint16_t codes[] = {0, 2, 3, 4, 5, 6, 14, 30, 62, 126, 254, 510};
    for (uint16_t s = 0; s < 12; ++s) EXPECT_EQ(dc.fast_symbol[codes[s]], s);

    const jpeg::HuffTable& ac = state.ac_tables[0];
    EXPECT_EQ(ac.loaded, -1);
    EXPECT_EQ(ac.first_length_index, 1);
    EXPECT_EQ(ac.fast_symbol[0], 0x01);
    EXPECT_EQ(ac.fast_symbol[1], 0x00);
    EXPECT_EQ(ac.fast_symbol[4], 0x11);  // 100: after 00 and 01 of length 2
    EXPECT_EQ(ac.symbols[2], 0x11);
    EXPECT_EQ(state.dc_tables[1].loaded, 0);
}

TEST_F(HuffmanTables, ShortestLengthIndexOfSixteenBitAndEmptyTables) {
    std::vector<int> only_sixteen(16, 0);
    only_sixteen[15] = 2;
    Parsed parsed = parse(segment(huffman_definition(0x01, only_sixteen, {3, 4}) + huffman_definition(0x11, {}, {}) +
                                  std::string(1, '\0')));
    ASSERT_FALSE(parsed.exit_code) << parsed.output;
    EXPECT_EQ(state.dc_tables[1].first_length_index, 15);
    EXPECT_EQ(state.ac_tables[1].first_length_index, 15);
    EXPECT_EQ(state.ac_tables[1].loaded, -1);
}

TEST_F(HuffmanTables, SeventeenBytesLeftAreNotRead) {
    Parsed parsed = parse(segment(huffman_definition(0x00, {1}, {0}) + huffman_definition(0x11, {}, {})));
    ASSERT_FALSE(parsed.exit_code);
    EXPECT_EQ(state.dc_tables[0].loaded, -1);
    EXPECT_EQ(state.ac_tables[1].loaded, 0);
}

TEST_F(HuffmanTables, ListingAtLevelsTwoAndThree) {
    const std::string bytes = segment(huffman_definition(0x11, {0, 2, 1}, {1, 0, 0x11}));
    Parsed parsed = parse(bytes, 3);
    ASSERT_FALSE(parsed.exit_code);
    EXPECT_EQ(parsed.output,
              "DHT : length=20\n"
              "    : ID = 11\n"
              "    : bits = 0 2 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
}

TEST_F(HuffmanTables, ListingAtLevelTwoIsTheLengthOnly) {
    Parsed parsed = parse(segment(huffman_definition(0x00, {1}, {0}) + std::string(1, '\0')), 2);
    EXPECT_EQ(parsed.output, "DHT : length=19\n");
}

struct Refusal {
    const char* what;
    std::string bytes;
    const char* message;
};

class HuffmanRefusals : public HuffmanTables, public ::testing::WithParamInterface<Refusal> {};

TEST_P(HuffmanRefusals, EndTheProgramWithExitCode3) {
    Parsed parsed = parse(GetParam().bytes);
    EXPECT_EQ(parsed.exit_code, 3);
    EXPECT_EQ(parsed.output, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Segments, HuffmanRefusals,
    ::testing::Values(
        Refusal{"dc id 2", segment(huffman_definition(0x02, {1}, {0}) + "x"), "ＤＣハフマンテーブルの番号(2)が異常です。\n"},
        Refusal{"ac class 1 id 2", segment(huffman_definition(0x12, {1}, {0}) + "x"),
                "ＡＣハフマンテーブルの番号(18)が異常です。\n"},
        Refusal{"segment above 4096", std::string("\x10\x03", 2), "ＤＨＴのパラメタ域が長すぎます(4097)。\n"},
        Refusal{"length field 1", std::string("\x00\x01", 2), "ＤＨＴのパラメタ域が長すぎます(65535)。\n"},
        // More symbols than a DC slot holds (17), and symbols running past the segment's end.
        Refusal{"17 dc symbols", segment(huffman_definition(0x00, {0, 0, 0, 0, 17}, std::vector<uint8_t>(17, 1))),
                "ハフマンテーブルのシンボル数(17)が異常です。\n"},
        Refusal{"symbols past the segment", segment(huffman_definition(0x10, {0, 4}, {1, 2})),
                "ハフマンテーブルのシンボル数(4)が異常です。\n"}),
    [](const auto& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(HuffmanTables, TablesBeforeARefusedOneStayStored) {
    Parsed parsed = parse(segment(huffman_definition(0x01, {1}, {5}) + huffman_definition(0x10, {0, 0, 0, 0, 0, 0, 0, 255},
                                                                                           std::vector<uint8_t>(200, 1))));
    EXPECT_EQ(parsed.exit_code, 3);
    EXPECT_EQ(state.dc_tables[1].loaded, -1);
    EXPECT_EQ(state.dc_tables[1].fast_symbol[0], 5);
    EXPECT_EQ(state.ac_tables[0].loaded, 0);
}

// A slot that already holds a table keeps it only for the very same counts and symbols: a
// definition that differs in a symbol, in a count or in its number of symbols is built afresh,
// and each slot ends up as if its last definition were the only one it ever had.
TEST_F(HuffmanTables, ARepeatedDefinitionLeavesTheSlotAsAFreshOneWould) {
    struct Definition {
        std::vector<int> counts;
        std::vector<uint8_t> symbols;
    };
    const Definition first = {{0, 2, 1}, {0x01, 0x00, 0x11}};
    const Definition later[] = {first,
                                {{0, 2, 1}, {0x01, 0x00, 0x12}},
                                {{0, 1, 2}, {0x01, 0x00, 0x11}},
                                {{0, 2, 2}, {0x01, 0x00, 0x11, 0x21}},
                                {{0, 2}, {0x01, 0x00}}};
    for (const Definition& d : later) {
        ASSERT_FALSE(parse(segment(huffman_definition(0x10, d.counts, d.symbols))).exit_code);
        const jpeg::HuffTable fresh = state.ac_tables[0];
        ASSERT_FALSE(parse(segment(huffman_definition(0x10, first.counts, first.symbols))).exit_code);
        ASSERT_FALSE(parse(segment(huffman_definition(0x10, d.counts, d.symbols))).exit_code);
        EXPECT_EQ(std::memcmp(&state.ac_tables[0], &fresh, sizeof fresh), 0);
    }
}

// The pair and skip lookaheads are written whole only where they are used: a definition built
// without pairs (one-eighth size) after one with them, or after a scan that filled its skip
// lookahead, must keep nothing of the table before in either.
TEST_F(HuffmanTables, ADefinitionKeepsNoLookaheadOfTheOneBefore) {
    ASSERT_FALSE(parse(segment(huffman_definition(0x10, {0, 2, 1}, {0x01, 0x00, 0x11}))).exit_code);
    state.component_count = 1;
    state.scan_components[0].ac_table = 0;
    jpeg::fill_skip_lookaheads();
    const jpeg::HuffTable& table = state.ac_tables[0];
    ASSERT_TRUE(table.pair_lookahead_filled);
    ASSERT_TRUE(table.skip_lookahead_filled);

    state.output_mode = output::MODE_EIGHTH;
    ASSERT_FALSE(parse(segment(huffman_definition(0x10, {0, 1, 2}, {0x01, 0x00, 0x11}))).exit_code);
    EXPECT_FALSE(table.pair_lookahead_filled);
    EXPECT_FALSE(table.skip_lookahead_filled);
    for (const jpeg::PairEntry& entry : table.pair_lookahead) ASSERT_EQ(entry, jpeg::PairEntry{});
}

}  // namespace
