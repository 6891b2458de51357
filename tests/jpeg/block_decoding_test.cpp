#include "jpeg/block_decoding.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "services/decoder_state.h"
#include "jpeg/huffman_lookahead.h"
#include "jpeg/huffman_tables.h"
#include "support/program_session.h"
#include "support/segment_bytes.h"

namespace {

// The decoders of the scans of this test run (MIRUPIX_SIMD): made at the first test, after the
// tests' host has handed the form over, not while the statics are made.
const jpeg::McuDecoders& decoders() {
    static const jpeg::McuDecoders made = jpeg::mcu_decoders(jpeg::simd_form());
    return made;
}

using jpeg::state;
using test_support::huffman_definition;
using test_support::segment;

TEST(Extend, CategoryBitsToSignedValues) {
    struct Case {
        uint16_t bits;
        int16_t category;
        int16_t value;
    } cases[] = {{0, 0, 0}, {0, 1, -1}, {1, 1, 1}, {0b010, 3, -5}, {0b101, 3, 5}, {0b000, 3, -7},
                 {0b111, 3, 7}, {0, 11, -2047}, {2047, 11, 2047}, {0, 15, -32767}, {0x8000, 16, -32768}};
    for (const Case& c : cases) EXPECT_EQ(jpeg::extend(c.bits, c.category), c.value) << c.bits << "/" << c.category;
}

// DC table: 0 -> category 0, 10 -> category 3, 110 -> category 17 (damaged).
// AC table: 0 -> end of block, 10 -> sixteen zeros, 110 -> run 15 size 1, 1110 -> run 0 size 1.
std::string tables() {
    return segment(huffman_definition(0x00, {1, 1, 1}, {0x00, 0x03, 0x11}) +
                   huffman_definition(0x10, {1, 1, 1, 1}, {0x00, 0xF0, 0xF1, 0x01}));
}

void expect_all(const int16_t* block, int16_t value) {
    for (int k = 0; k < 64; ++k) ASSERT_EQ(block[k], value) << "entry " << k;
}

class BlockDecoding : public ::testing::Test {
protected:
    // `components` components of factors 1x1, quantiser 16 everywhere, all under tables 0.
    void set_up(const std::string& data, int components = 1, const std::string& table_segment = tables()) {
        session.open_input(table_segment + data);
        state.bit_count = 0;
        ASSERT_FALSE(session.call(jpeg::read_dht_segment));
        state.component_count = static_cast<int16_t>(components);
        for (int c = 0; c < components; ++c) {
            state.components[c] = {static_cast<int16_t>(c + 1), 1, 1, 0, 0};
            state.scan_components[c] = {static_cast<int16_t>(c + 1), 0, 0, static_cast<int16_t>(c)};
        }
        jpeg::fill_skip_lookaheads();
        for (int16_t& q : state.quant_tables[0].values) q = 256;
        for (int16_t& q : state.quant_tables[0].transposed) q = 256;
    }
    // Runs that carry the position past coefficient 63 write nothing outside the block (the
    // next block in memory keeps its contents), and the next MCU is read from the right bit.
    void expect_runs_stay_inside(const std::string& data) {
        set_up(data);
        for (int16_t& e : state.coef_blocks[0][0][1]) e = 1234;
        ASSERT_FALSE(run(decoders().full));
        expect_all(state.coef_blocks[0][0][1], 1234);
        state.components[0].dc_pred = 5;
        ASSERT_FALSE(run(decoders().full));
        expect_all(state.coef_blocks[0][0][0], 160);
        EXPECT_EQ(state.next_byte - state.read_buffer, static_cast<long>(tables().size() + data.size()));
    }
    std::optional<int> run(void (*decoder)()) { return session.call(decoder); }
    test_support::TestMachine machine;
    test_support::ProgramSession session{machine};
};

TEST_F(BlockDecoding, DcOnlyBlockTakesTheShortCut) {
    set_up("\x3F");  // DC category 0, end of block
    state.components[0].dc_pred = 5;
    ASSERT_FALSE(run(decoders().full));
    expect_all(state.coef_blocks[0][0][0], 160);  // 1280 / 8
    EXPECT_EQ(state.components[0].dc_pred, 5);
}

// A symbol of no magnitude with a run other than 15 ends the block as 00h does, in the pair
// lookahead as in the single codes: here the block's first AC code, so only the DC term is left.
TEST_F(BlockDecoding, ARunOfNoMagnitudeEndsTheBlockAsAnEndOfBlockDoes) {
    set_up("\x3F", 1,  // DC category 0, then 0: run 2 of no magnitude
           segment(huffman_definition(0x00, {1, 1, 1}, {0x00, 0x03, 0x11}) +
                   huffman_definition(0x10, {1, 1, 1, 1}, {0x20, 0xF0, 0xF1, 0x01})));
    EXPECT_EQ(state.ac_tables[0].pair_lookahead[0], jpeg::pair_lookahead_entry(0, 0, 1, 0, 0, 63));
    state.components[0].dc_pred = 5;
    ASSERT_FALSE(run(decoders().full));
    expect_all(state.coef_blocks[0][0][0], 160);  // the short cut's 1280 / 8, not the transform's 159
}

TEST_F(BlockDecoding, SixteenZerosBeforeEndOfBlockGoThroughTheInverseDct) {
    set_up("\x4F");  // DC category 0, sixteen zeros, end of block
    state.components[0].dc_pred = 5;
    ASSERT_FALSE(run(decoders().full));
    expect_all(state.coef_blocks[0][0][0], 159);  // the transform's floors, not the shift
}

TEST_F(BlockDecoding, DcDifferenceAddsToThePredictor) {
    set_up("\xAB");  // 10 101: category 3, +5; end of block
    state.components[0].dc_pred = -2;
    ASSERT_FALSE(run(decoders().full));
    EXPECT_EQ(state.components[0].dc_pred, 3);
    expect_all(state.coef_blocks[0][0][0], 3 * 256 / 8);
}

TEST_F(BlockDecoding, RunsOfFifteenZerosPastTheEndStayInsideTheBlock) {
    expect_runs_stay_inside("\x6E\xEE\x9F");  // 0 | 1101 x 4, the fourth past 63 | MCU 2: 0 0
}

TEST_F(BlockDecoding, RunsOfSixteenZerosPastTheEndStayInsideTheBlock) {
    expect_runs_stay_inside("\x55\x1F");  // 0 | 10 x 4 | MCU 2: 0 0
}

// Blocks whose AC codes are read and dropped (two codes a lookup) end where full decoding
// ends them, at a run past 63 too: two one-block MCUs in quick mode, or one MCU whose second
// component is dropped, leave the reader where two decoded MCUs leave it. Zero bytes after the
// data keep the fast lookups in play; in the third case the code that ends the first block at
// 66 is followed in the same lookup by the next block's DC code and end of block.
TEST_F(BlockDecoding, DroppedCodesEndWhereDecodedOnesEnd) {
    const std::string padding(8, '\0');
    for (const std::string& data : {"\x6E\xEE\x9F" + padding, "\x55\x1F" + padding, "\x6E\xF7\x74" + padding}) {
        set_up(data);
        ASSERT_FALSE(run(decoders().full));
        ASSERT_FALSE(run(decoders().full));
        const auto decoded_at = state.next_byte - state.read_buffer;
        const int16_t decoded_bits = state.bit_count;

        set_up(data);
        ASSERT_FALSE(run(jpeg::decode_mcu_dc));
        ASSERT_FALSE(run(jpeg::decode_mcu_dc));
        EXPECT_EQ(state.next_byte - state.read_buffer, decoded_at) << data;
        EXPECT_EQ(state.bit_count, decoded_bits) << data;

        set_up(data, 2);
        ASSERT_FALSE(run(decoders().luma));
        EXPECT_EQ(state.next_byte - state.read_buffer, decoded_at) << data;
        EXPECT_EQ(state.bit_count, decoded_bits) << data;
    }
}

TEST_F(BlockDecoding, DamagedDcCategoryIsCorruptData) {
    set_up("\xDF");  // 110: category 17
    EXPECT_EQ(run(decoders().full), 3);
    EXPECT_EQ(session.output(), "データ中に不正なハフマン符号が現れました。\n");
}

TEST_F(BlockDecoding, MonochromeReadsButKeepsOnlyTheFirstComponent) {
    // Y: 10 101 0 | Cb: 10 101 1110 1 0 | Cr: 10 101 0
    set_up("\xAA\xBD\x55", 3);
    for (int16_t& e : state.coef_blocks[1][0][0]) e = 77;
    ASSERT_FALSE(run(decoders().luma));
    EXPECT_EQ(state.components[0].dc_pred, 5);
    EXPECT_EQ(state.components[1].dc_pred, 0);
    EXPECT_EQ(state.components[2].dc_pred, 0);
    expect_all(state.coef_blocks[0][0][0], 5 * 256 / 8);
    expect_all(state.coef_blocks[1][0][0], 77);
    EXPECT_EQ(state.bit_count, 1);  // every code of the MCU was read: 23 bits
}

TEST_F(BlockDecoding, QuickModeKeepsTheMeanSampleAndNothingElse) {
    // the same MCU: Y +5, Cb +5 with one AC coefficient, Cr +5
    set_up("\xAA\xBD\x55", 3);
    for (auto& column : state.coef_blocks)
        for (auto& row : column)
            for (auto& block : row)
                for (int16_t& e : block) e = 77;
    ASSERT_FALSE(run(jpeg::decode_mcu_dc));
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(state.components[c].dc_pred, 5);
        EXPECT_EQ(state.coef_blocks[c][0][0][0], 5 * 256 / 8);
        for (int k = 1; k < 64; ++k) ASSERT_EQ(state.coef_blocks[c][0][0][k], 77);
    }
    EXPECT_EQ(state.bit_count, 1);
}

// MCUs of every layout skipped in one stretch end where as many read one by one for their DC
// terms end, with the same predictors: a single component, a luminance of 1x1, 2x1 or 2x2 with
// 1x1 chroma, layouts of no reader of their own, and a scan that names a chroma component twice
// (its predictor carried from one to the next). The luminance and the chroma have tables of
// their own, under which any bits are codes.
TEST(SkippedMcus, EveryLayoutIsReadAsItsDcTermsAreRead) {
    // Luminance: DC 0 -> category 0, 1 -> 8; AC 0 -> run 0 size 8, 10 -> end of block, 11 -> run 1
    // size 8. Chroma: DC 0 -> 3, 1 -> 0; AC 0 -> end of block, 10 -> sixteen zeros, 11 -> run 0 size 2.
    const std::string tables = segment(huffman_definition(0x00, {2}, {0x00, 0x08}) +
                                       huffman_definition(0x10, {1, 2}, {0x08, 0x00, 0x18}) +
                                       huffman_definition(0x01, {2}, {0x03, 0x00}) +
                                       huffman_definition(0x11, {1, 2}, {0x00, 0xF0, 0x02}));
    std::string data;
    uint32_t noise = 2024;
    while (data.size() < 6000) {
        noise = noise * 1103515245 + 12345;
        data.push_back(static_cast<char>(noise >> 16));
        if (data.back() == '\xFF') data.push_back('\0');
    }
    struct Factors {
        int16_t h, v;
    };
    const struct Case {
        const char* layout;
        std::vector<Factors> components;
        std::vector<int16_t> named;  // the component each scan component names
    } cases[] = {
        {"one component", {{1, 1}}, {0}},
        {"4:4:4", {{1, 1}, {1, 1}, {1, 1}}, {0, 1, 2}},
        {"4:2:2", {{2, 1}, {1, 1}, {1, 1}}, {0, 1, 2}},
        {"4:2:0", {{2, 2}, {1, 1}, {1, 1}}, {0, 1, 2}},
        {"luminance 1x2", {{1, 2}, {1, 1}, {1, 1}}, {0, 1, 2}},
        {"chroma 2x1", {{2, 2}, {2, 1}, {1, 1}}, {0, 1, 2}},
        {"chroma named twice", {{2, 1}, {1, 1}, {1, 1}}, {0, 1, 1}},
    };
    constexpr int MCUS = 30;
    for (const Case& c : cases) {
        test_support::TestMachine machine;
        test_support::ProgramSession session{machine};
        const auto read = [&](const std::function<void()>& mcus) {
            session.open_input(tables + data);
            state.bit_count = 0;
            EXPECT_FALSE(session.call(jpeg::read_dht_segment));
            state.component_count = static_cast<int16_t>(c.components.size());
            for (int k = 0; k < state.component_count; ++k) {
                const int16_t table = k == 0 ? 0 : 1;
                state.components[k] = {static_cast<int16_t>(k + 1), c.components[k].h, c.components[k].v, 0,
                                       static_cast<int16_t>(100 * k)};
                state.scan_components[k] = {static_cast<int16_t>(c.named[k] + 1), table, table, c.named[k]};
            }
            jpeg::fill_skip_lookaheads();
            EXPECT_FALSE(session.call(mcus));
            return std::tuple{state.next_byte - state.read_buffer, state.bit_count, state.components[0].dc_pred,
                              state.components[1].dc_pred, state.components[2].dc_pred};
        };
        const auto expected = read([] {
            for (int m = 0; m < MCUS; ++m) jpeg::decode_mcu_dc();
        });
        EXPECT_EQ(read([] { jpeg::skip_mcus(MCUS); }), expected) << c.layout;
        // The data hold more than the MCUs read.
        EXPECT_LT(std::get<0>(expected), static_cast<long>(tables.size() + data.size()) - 64) << c.layout;
    }
}

// What the converter was handed for each MCU: its column and block column 0 of the first
// `converted_components` components.
int converted_components = 3;
std::vector<std::pair<int16_t, std::vector<int16_t>>> converted;
void record_conversion(int16_t X) {
    std::vector<int16_t> samples;
    for (int c = 0; c < converted_components; ++c)
        samples.insert(samples.end(), state.coef_blocks[c][0][0], state.coef_blocks[c][0][0] + 64);
    converted.emplace_back(X, samples);
}

// Runs of pairs of three-component MCUs, each component under tables of its own (the third under
// DC and AC tables 1, the second under quantisation table 1), convert every MCU as decoding it on
// its own does, the row's last one left to the single decoder, and leave the reader and the
// predictors where it leaves them; in monochrome the other components' codes are read and
// dropped. Blocks of a DC term alone (the decoders' short cut) and blocks with AC coefficients
// fall on every component and on both MCUs of a pair.
TEST_F(BlockDecoding, PairRunsOfThreeComponentsConvertEachMcuAsItsOwnDecodeDoes) {
    // DC 1: 0 -> category 3, 10 -> category 0. AC 1: 0 -> run 0 size 1, 10 -> end of block,
    // 110 -> run 1 size 1.
    const std::string table_segment =
        segment(huffman_definition(0x00, {1, 1, 1}, {0x00, 0x03, 0x11}) +
                huffman_definition(0x10, {1, 1, 1, 1}, {0x00, 0xF0, 0xF1, 0x01}) +
                huffman_definition(0x01, {1, 1}, {0x03, 0x00}) +
                huffman_definition(0x11, {1, 1, 1}, {0x01, 0x00, 0x11}));
    constexpr int MCUS = 7, WIDTH = 8 * MCUS;
    std::string bits;
    for (int mcu = 0; mcu < MCUS; ++mcu) {
        for (int c = 0; c < 3; ++c) {
            const int kind = (mcu + c) % 3;  // 0: the DC term alone
            const std::string magnitude = std::string(1, "01"[mcu % 2]) + "01"[c % 2] + "01"[(mcu + c) % 2 == 0];
            if (c < 2) {
                bits += "10" + magnitude;                         // category 3
                if (kind == 1) bits += "11101" "1100";            // +1 at 1, -1 at 17
                if (kind == 2) bits += "11100" "10" "11101";      // -1 at 1, +1 at 18
                bits += "0";
            } else {
                bits += "0" + magnitude;                          // category 3
                if (kind == 1) bits += "01" "1100";               // +1 at 1, -1 at 3
                if (kind == 2) bits += "00";                      // -1 at 1
                bits += "10";
            }
        }
    }
    bits += std::string(64 - bits.size() % 8, '0');  // zero bytes after the data
    std::string data;
    for (size_t k = 0; k < bits.size(); k += 8)
        data.push_back(static_cast<char>(std::stoi(bits.substr(k, 8), nullptr, 2)));
    const auto outcome = [&](void (*decoder)(), jpeg::McuRun pair_run, int components) {
        set_up(data, 3, table_segment);
        state.image_width = WIDTH;
        state.scan_components[2].dc_table = state.scan_components[2].ac_table = 1;
        jpeg::fill_skip_lookaheads();
        state.components[1].quant_id = 1;
        for (int16_t& q : state.quant_tables[1].values) q = 128;
        for (int16_t& q : state.quant_tables[1].transposed) q = 128;
        converted_components = components;
        converted.clear();
        EXPECT_FALSE(session.call([&] {
            int32_t X = pair_run != nullptr ? pair_run(0, WIDTH, 8, record_conversion) : 0;
            for (; X < WIDTH; X += 8) {
                decoder();
                record_conversion(static_cast<int16_t>(X));
            }
        }));
        return std::tuple{converted, state.components[0].dc_pred, state.components[1].dc_pred,
                          state.components[2].dc_pred, state.next_byte - state.read_buffer, state.bit_count};
    };
    const auto decoded_one_by_one = outcome(decoders().full, nullptr, 3);
    EXPECT_EQ(outcome(decoders().full, decoders().pair_run, 3), decoded_one_by_one);
    // Each MCU's samples are its own: no two conversions alike.
    const auto& conversions = std::get<0>(decoded_one_by_one);
    ASSERT_EQ(conversions.size(), size_t{MCUS});
    for (int m = 1; m < MCUS; ++m) EXPECT_NE(conversions[m].second, conversions[m - 1].second) << m;

    const auto luma_one_by_one = outcome(decoders().luma, nullptr, 1);
    EXPECT_EQ(outcome(decoders().luma, decoders().luma_pair_run, 1), luma_one_by_one);
    EXPECT_EQ(std::get<1>(luma_one_by_one), std::get<1>(decoded_one_by_one));
    EXPECT_EQ(std::get<2>(luma_one_by_one), 0);
    EXPECT_EQ(std::get<3>(luma_one_by_one), 0);
    EXPECT_EQ(std::get<4>(luma_one_by_one), std::get<4>(decoded_one_by_one));
}

// The lookaheads of both tables above over every 10-bit prefix: each code with its length, the
// damaged DC category 17 too (the decoders refuse it); no code, 0.
TEST_F(BlockDecoding, LookaheadsHoldTheCodesTheBitsBeginWith) {
    set_up("");
    using jpeg::lookahead_entry;
    for (uint32_t bits = 0; bits < 1024; ++bits) {
        uint16_t dc = 0, ac = 0;
        if (bits >> 9 == 0)
            dc = lookahead_entry(1, 0), ac = lookahead_entry(1, 0x00);
        else if (bits >> 8 == 0b10)
            dc = lookahead_entry(2, 3), ac = lookahead_entry(2, 0xF0);
        else if (bits >> 7 == 0b110)
            dc = lookahead_entry(3, 0x11), ac = lookahead_entry(3, 0xF1);
        else if (bits >> 6 == 0b1110)
            ac = lookahead_entry(4, 0x01);
        ASSERT_EQ(state.dc_tables[0].lookahead[bits], dc) << bits;
        ASSERT_EQ(state.ac_tables[0].lookahead[bits], ac) << bits;
    }
    EXPECT_EQ(lookahead_entry(4, 0x01), 0x0401);
}

// The pair lookahead of the AC table above: a coefficient with what follows it in the same 10
// bits, each kind of second code once; bits that begin with no coefficient have none.
TEST_F(BlockDecoding, PairLookaheadHoldsACoefficientAndWhatFollowsIt) {
    set_up("");
    using jpeg::pair_lookahead_entry;
    struct Case {
        const char* bits;
        jpeg::PairEntry entry;
    } cases[] = {
        {"1101" "0" "11111", pair_lookahead_entry(15, 1, 5, 0, 0, 64)},                 // then end of block
        {"1100" "10" "1111", pair_lookahead_entry(15, -1, 6, 15, 0, 1)},                // then sixteen zeros
        {"1101" "1100" "11", pair_lookahead_entry(15, 1, 8, 15, -1, 1)},                // then a coefficient
        {"11101" "11101", pair_lookahead_entry(0, 1, 10, 0, 1, 1)},                     // filling all ten
        {"11100" "11111", pair_lookahead_entry(0, -1, 5, 0, 0, 0)},                     // then nothing that fits
        {"0" "111111111", pair_lookahead_entry(0, 0, 1, 0, 0, 63)},                     // an end of block alone
        {"10" "11111111", {}},                                                          // sixteen zeros first
        {"1111111111", {}},                                                             // no code
    };
    for (const Case& c : cases)
        EXPECT_EQ(state.ac_tables[0].pair_lookahead[std::stoi(c.bits, nullptr, 2)], c.entry) << c.bits;
}

// The skip lookahead of the AC table above: every code with its magnitude bits that fits in the
// 12 bits, none after an end of block, then one whose magnitude bits run past them, up to 15
// bits in all; with the advance of all and the last position they may all be taken from (none
// where the codes before the last already end the block).
TEST_F(BlockDecoding, SkipLookaheadHoldsTheCodesThatFitUpToAnEndOfBlock) {
    set_up("");
    using jpeg::skip_lookahead_entry;
    struct Case {
        const char* bits;
        uint16_t entry;
        int length, last_start, advance;  // the fields, read back
    } cases[] = {
        {"0" "11111111111", skip_lookahead_entry(1, 0, 64), 1, 63, 63},             // end of block alone
        {"10" "0" "101010101", skip_lookahead_entry(3, 16, 80), 3, 47, 63},         // nothing after the end of block
        {"10" "10" "0" "1111111", skip_lookahead_entry(5, 32, 96), 5, 31, 63},      // sixteen zeros twice, then the end
        {"11101" "11101" "0" "1", skip_lookahead_entry(11, 2, 66), 11, 61, 63},     // an end of block in the eleventh
        {"1100" "1101" "1110", skip_lookahead_entry(13, 32, 33), 13, 31, 33},        // the third code's bit past the twelve
        {"1101" "10" "111111", skip_lookahead_entry(6, 16, 32), 6, 47, 32},         // then nothing that fits
        {"10" "10" "10" "10" "0" "111", skip_lookahead_entry(9, 64, 128), 9, 0, 63},  // never taken: the block ends before the last
        {"111111111111", 0, 0, 0, 0},                                               // no code
    };
    for (const Case& c : cases) {
        const uint16_t entry = state.ac_tables[0].skip_lookahead[std::stoi(c.bits, nullptr, 2)];
        EXPECT_EQ(entry, c.entry) << c.bits;
        EXPECT_EQ(entry & 15, c.length) << c.bits;
        EXPECT_EQ(entry >> 4 & 63, c.last_start) << c.bits;
        EXPECT_EQ(entry >> 10, c.advance) << c.bits;
    }
}

}  // namespace
