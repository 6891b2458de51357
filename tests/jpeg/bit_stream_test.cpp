#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "jpeg/bit_reader.h"
#include "jpeg/block_decoding.h"
#include "services/decoder_state.h"
#include "jpeg/huffman_tables.h"
#include "jpeg/simd_form.h"
#include "support/program_session.h"
#include "support/segment_bytes.h"

namespace {

using jpeg::state;

// Tables under which any bits are codes, so that any bytes are scan data, FFh included:
// DC 0 -> category 0, 1 -> category 8; AC 0 -> run 0 size 8, 10 -> end of block, 11 -> run 1 size 8.
std::string tables() {
    return test_support::segment(test_support::huffman_definition(0x00, {2}, {0x00, 0x08}) +
                                 test_support::huffman_definition(0x10, {1, 2}, {0x08, 0x00, 0x18}));
}

void no_conversion(int16_t) {}

// Two one-block MCUs of a row two MCUs wide, read by one run of the single MCU decoder, and by a
// run of pairs.
void two_mcus_in_a_run() { jpeg::mcu_decoders(jpeg::simd_form()).full_run(0, 16, 8, no_conversion); }
void two_mcus_in_a_pair_run() {
    state.image_width = 16;
    jpeg::mcu_decoders(jpeg::simd_form()).grey_pair_run(0, 16, 8, no_conversion);
}

// One block read by the bit reader's own steps, up to its end of block or its 64th position: the
// DC difference into the predictor (a category above 16 is an invalid code), the AC codes and
// their magnitude bits.
void read_block_by_bit_reader() {
    const uint16_t category = jpeg::decode_huffman_symbol(state.dc_tables[0]);
    if (category > 16) jpeg::stop_on_invalid_code();
    const auto size = static_cast<int16_t>(category);
    state.components[0].dc_pred =
        static_cast<int16_t>(state.components[0].dc_pred + jpeg::extend(jpeg::get_bits(size), size));
    for (int l = 1; l < 64;) {
        const uint16_t rs = jpeg::decode_huffman_symbol(state.ac_tables[0]);
        if (rs == 0xF0) {
            l += 16;
            continue;
        }
        if ((rs & 15) == 0) break;
        jpeg::get_bits(static_cast<int16_t>(rs & 15));
        l += (rs >> 4) + 1;
    }
}

struct ReaderState {
    long next_byte;
    int16_t bytes_left;
    uint16_t bit_buffer;
    int16_t bit_count;
    bool operator==(const ReaderState&) const = default;
};

class BitStreamHandover : public ::testing::Test {
protected:
    void set_up(const std::string& data) {
        session.open_input(tables() + data);
        state.bit_count = 0;
        ASSERT_FALSE(session.call(jpeg::read_dht_segment));
        state.bit_buffer = 0xA55A;  // bytes read before the data, none of their bits unread
        state.component_count = 1;
        state.components[0] = {1, 1, 1, 0, 0};
        state.scan_components[0] = {1, 0, 0, 0};
        jpeg::fill_skip_lookaheads();
        for (int16_t& q : state.quant_tables[0].values) q = 1;
        for (int16_t& q : state.quant_tables[0].transposed) q = 1;
    }
    ReaderState after(const std::string& data, void (*read)(), int times) {
        set_up(data);
        for (int k = 0; k < times; ++k) EXPECT_FALSE(session.call(read));
        return {state.next_byte - state.read_buffer, state.bytes_left, state.bit_buffer, state.bit_count};
    }
    test_support::TestMachine machine;
    test_support::ProgramSession session{machine};
};

// Every way of reading blocks gives the reader back as the bit reader leaves it after the same
// blocks, the two bytes it read last included: with stuffed bytes before, among and after the
// bytes taken, and with none, one or several bytes taken by a block.
TEST_F(BitStreamHandover, LeavesTheReaderAsTheBitReaderDoes) {
    // Blocks of three bits (DC 0, end of block) that end whatever is read past the case, at any bit.
    std::string padding;
    for (int k = 0; k < 100; ++k) padding += "\x49\x24\x92";
    const std::string cases[] = {
        "\x40" + padding,                                        // end of block within the first byte
        "\x20\x60" + padding,                                    // one coefficient: a second byte
        std::string("\x3F\xF0\x00\xC0", 4) + padding,           // FFh with its stuffed byte, taken
        std::string("\x5F\xFF\x00\xFF\x00\x20", 6) + padding,    // two of them in a row
        std::string("\x80\x00\x00\x00\xFF\x00\xFF\x00", 8) + padding,  // stuffed bytes past the first block
        "\x12\x34\x56\x78\x9A\xBC\xDE\xF0\x11\x22\x33\x44" + padding,
    };
    struct Way {
        const char* name;
        void (*read)();
        int blocks;
    };
    const jpeg::McuDecoders decoders = jpeg::mcu_decoders(jpeg::simd_form());
    const Way ways[] = {{"full", decoders.full, 1},
                        {"decode_mcu_dc", jpeg::decode_mcu_dc, 1},
                        {"full_run", two_mcus_in_a_run, 2},
                        {"grey_pair_run", two_mcus_in_a_pair_run, 2}};
    for (const std::string& data : cases) {
        for (int blocks = 1; blocks <= 4; ++blocks) {
            const ReaderState expected = after(data, read_block_by_bit_reader, blocks);
            for (const Way& way : ways) {
                if (blocks % way.blocks != 0) continue;
                const ReaderState got = after(data, way.read, blocks / way.blocks);
                EXPECT_EQ(got, expected) << way.name << " x" << blocks / way.blocks << ", data of "
                                         << data.size() << " bytes starting " << int(uint8_t(data[0]))
                                         << ": at " << got.next_byte << "/" << expected.next_byte << ", buffer "
                                         << got.bit_buffer << "/" << expected.bit_buffer << ", bits "
                                         << got.bit_count << "/" << expected.bit_count;
            }
        }
    }
}

// Tables of odd shapes (odd_tables below), each under a DC table of its own, against the
// bit-by-bit steps.
class OddTables : public ::testing::Test {
protected:
    struct Outcome {
        std::optional<int> exit_code;
        std::string output;
        ReaderState reader;
        int16_t prediction;
        bool operator==(const Outcome&) const = default;
    };
    void define(const std::string& definitions) {
        session.open_input(definitions);
        state.bit_count = 0;
        ASSERT_FALSE(session.call(jpeg::read_dht_segment));
        state.component_count = 1;
        state.scan_components[0] = {1, 0, 0, 0};
        jpeg::fill_skip_lookaheads();
    }
    // The data are put straight into the read buffer, which the reader never needs to refill:
    // they end in a marker.
    Outcome after(const std::string& data, void (*read)(), int times = 4) {
        std::memcpy(state.read_buffer, data.data(), data.size());
        state.next_byte = state.read_buffer;
        state.bytes_left = static_cast<int16_t>(data.size());
        state.bit_count = 0;
        state.bit_buffer = 0;
        state.component_count = 1;
        state.components[0] = {1, 1, 1, 0, 0};
        state.scan_components[0] = {1, 0, 0, 0};
        for (int16_t& q : state.quant_tables[0].values) q = 1;
        for (int16_t& q : state.quant_tables[0].transposed) q = 1;
        // The console's own bytes: converting all that was printed for every case would cost more
        // than the cases.
        const std::string& printed = machine.machine.console.output();
        const size_t printed_before = printed.size();
        std::optional<int> exit_code;
        for (int mcu = 0; mcu < times && !exit_code; ++mcu) exit_code = session.call(read);
        // Where the program stopped, only what it printed and returned is seen.
        if (exit_code) return {exit_code, printed.substr(printed_before), {}, 0};
        return {exit_code, "", {state.next_byte - state.read_buffer, state.bytes_left, state.bit_buffer, state.bit_count},
                state.components[0].dc_pred};
    }
    test_support::TestMachine machine;
    test_support::ProgramSession session{machine};
};

// Bits, first highest, into bytes with an FFh followed by its stuffed zero; a tail of ones.
std::string scan_bytes(const std::vector<bool>& bits) {
    std::string bytes;
    for (size_t k = 0; k < bits.size(); k += 8) {
        int byte = 0;
        for (size_t b = k; b < k + 8; ++b) byte = byte << 1 | (b < bits.size() ? bits[b] : 1);
        bytes.push_back(static_cast<char>(byte));
        if (byte == 0xFF) bytes.push_back('\0');
    }
    return bytes;
}

// AC tables of odd shapes. Among them: codes whose magnitude bits run past the bits looked up,
// codes of every length up to 16, sequences that are no code, no end of block at all (blocks end
// on their 64th position), and counts that overflow the code space.
struct OddTable {
    const char* shape;
    std::vector<int> counts;
    std::vector<uint8_t> symbols;
};

std::vector<OddTable> odd_tables() {
    std::vector<uint8_t> typical = {0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06,
                                    0x13, 0x51, 0x61, 0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08,
                                    0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0, 0x24, 0x33, 0x62, 0x72, 0x82};
    for (int run = 0; run < 16; ++run)
        for (int size = 1; size <= 10; ++size)
            if (std::find(typical.begin(), typical.end(), run << 4 | size) == typical.end())
                typical.push_back(static_cast<uint8_t>(run << 4 | size));
    return {
        {"an encoder's", {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 125}, typical},
        {"short codes of long magnitudes", {0, 3, 2}, {0x0A, 0x0F, 0x00, 0xF5, 0x1E}},
        {"every length once", std::vector<int>(16, 1),
         {0x01, 0x00, 0xF0, 0x11, 0x02, 0xE3, 0x21, 0x05, 0x31, 0x0F, 0x41, 0x51, 0x61, 0x71, 0x81, 0x91}},
        {"sequences that are no code", {1, 0, 1, 1}, {0x01, 0x00, 0x11}},
        {"no end of block", {1, 2}, {0xF0, 0x31, 0x05}},
        {"counts past the code space", {1, 3, 0, 9}, {0x02, 0x00, 0xF0, 0x21, 0x01, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A}},
    };
}

// For every value of the 12 bits a block's AC codes start with, after a DC code of 1, 7 or 26 bits
// and before bits of no pattern (FFh bytes stuffed, then the end of the image), four one-block
// MCUs read by each decoder end where the bit reader ends them, with the same predictor, or stop
// with the same message.
TEST_F(OddTables, EveryDecoderReadsTheCodesAsTheBitReaderDoes) {
    // DC: 0 -> category 0, 10 -> 5, 110 -> 17 (damaged), 1110000000 -> 16, 1110000001 -> 15.
    const std::string dc =
        test_support::huffman_definition(0x00, {1, 1, 1, 0, 0, 0, 0, 0, 0, 2}, {0x00, 0x05, 0x11, 0x10, 0x0F});
    const std::string dc_codes[] = {"0", "1000110", "111000000011110000111100001"};  // 0, -25, a 16-bit difference
    const jpeg::McuDecoders decoders = jpeg::mcu_decoders(jpeg::simd_form());
    const struct {
        const char* name;
        void (*read)();
    } ways[] = {{"decode_mcu_dc", jpeg::decode_mcu_dc}, {"skip_mcus", [] { jpeg::skip_mcus(1); }}, {"full", decoders.full}};
    uint32_t noise = 12345;
    for (const OddTable& table : odd_tables()) {
        define(test_support::segment(dc + test_support::huffman_definition(0x10, table.counts, table.symbols)));
        int stopped = 0;
        for (uint32_t start = 0; start < 4096; ++start) {
            std::vector<bool> bits;
            for (const char bit : dc_codes[start % 3]) bits.push_back(bit == '1');
            for (int b = 11; b >= 0; --b) bits.push_back(start >> b & 1);
            for (int b = 0; b < 200; ++b) {
                noise = noise * 1103515245 + 12345;
                bits.push_back(noise >> 16 & 1);
            }
            const std::string data = scan_bytes(bits) + "\xFF\xD9";
            const Outcome expected = after(data, read_block_by_bit_reader);
            if (expected.exit_code) ++stopped;
            for (const auto& way : ways) {
                const Outcome got = after(data, way.read);
                ASSERT_EQ(got, expected) << table.shape << " table, " << way.name << ", AC bits " << start
                                         << ": at " << got.reader.next_byte << "/" << expected.reader.next_byte
                                         << ", bits " << got.reader.bit_count << "/" << expected.reader.bit_count
                                         << ", exit " << got.exit_code.value_or(-1) << "/"
                                         << expected.exit_code.value_or(-1);
            }
        }
        // Both ways of ending are among the cases of every table.
        EXPECT_GT(stopped, 0) << table.shape;
        EXPECT_LT(stopped, 4096) << table.shape;
    }
}

// Codes just before a marker: blocks whose last codes lie in the few bits left before it are read
// from those bits, codes and magnitude bits that would run into it stop the program as the bit
// reader does. For every number of bits from 0 to 39 after a DC code and 12 bits of AC codes, one
// block (two for the runs) ends where the bit reader ends it, or stops with its message.
TEST_F(OddTables, CodesBeforeAMarkerAreReadAsTheBitReaderReadsThem) {
    const std::string dc = test_support::huffman_definition(0x00, {1, 1}, {0x00, 0x05});
    const jpeg::McuDecoders decoders = jpeg::mcu_decoders(jpeg::simd_form());
    const struct {
        const char* name;
        void (*read)();
        int blocks;
    } ways[] = {{"decode_mcu_dc", jpeg::decode_mcu_dc, 1}, {"skip_mcus", [] { jpeg::skip_mcus(1); }, 1},
                {"full", decoders.full, 1}, {"full_run", two_mcus_in_a_run, 2},
                {"grey_pair_run", two_mcus_in_a_pair_run, 2}};
    uint32_t noise = 54321;
    for (const OddTable& table : odd_tables()) {
        define(test_support::segment(dc + test_support::huffman_definition(0x10, table.counts, table.symbols)));
        int ended = 0;
        for (uint32_t start = 0; start < 4096; start += 37) {
            for (int tail = 0; tail < 40; ++tail) {
                // A DC difference of 0, or of -18 (category 5: 01101).
                std::vector<bool> bits = start % 2 == 0 ? std::vector<bool>{false}
                                                        : std::vector<bool>{true, false, false, true, true, false, true};
                for (int b = 11; b >= 0; --b) bits.push_back(start >> b & 1);
                for (int b = 0; b < tail; ++b) {
                    noise = noise * 1103515245 + 12345;
                    bits.push_back(noise >> 16 & 1);
                }
                const std::string data = scan_bytes(bits) + "\xFF\xD9";
                for (const auto& way : ways) {
                    const Outcome expected = after(data, read_block_by_bit_reader, way.blocks);
                    if (!expected.exit_code) ++ended;
                    const Outcome got = after(data, way.read, 1);
                    ASSERT_EQ(got, expected) << table.shape << " table, " << way.name << ", AC bits " << start
                                             << ", " << tail << " bits after them: at " << got.reader.next_byte
                                             << "/" << expected.reader.next_byte << ", bits "
                                             << got.reader.bit_count << "/" << expected.reader.bit_count
                                             << ", exit " << got.exit_code.value_or(-1) << "/"
                                             << expected.exit_code.value_or(-1);
                }
            }
        }
        // Blocks that end before the marker are among the cases of every table, not only stops.
        EXPECT_GT(ended, 500) << table.shape;
    }
}

}  // namespace

// DC differences of every category from 1, under codes short enough that a category of 16 and its bits
// would fit among the bits looked up together: each decoder adds to the predictor what the bit
// reader adds, for magnitudes of either sign and at both ends of their range.
TEST_F(OddTables, DcDifferencesOfEveryCategoryAreTheBitReadersDifferences) {
    std::vector<uint8_t> categories;
    for (uint8_t category = 1; category <= 16; ++category) categories.push_back(category);
    // DC: 0000 to 1111 -> categories 1 to 16; AC: 0 -> end of block.
    define(test_support::segment(test_support::huffman_definition(0x00, {0, 0, 0, 16}, categories) +
                                 test_support::huffman_definition(0x10, {1}, {0x00})));
    const jpeg::McuDecoders decoders = jpeg::mcu_decoders(jpeg::simd_form());
    const struct {
        const char* name;
        void (*read)();
    } ways[] = {{"decode_mcu_dc", jpeg::decode_mcu_dc}, {"skip_mcus", [] { jpeg::skip_mcus(1); }}, {"full", decoders.full}};
    for (int category = 1; category <= 16; ++category) {
        const int length = 4, code = category - 1;
        const uint32_t magnitudes[] = {0, (1u << category) - 1, 1u << category >> 1, ((1u << category) - 1) >> 1};
        for (const uint32_t magnitude : magnitudes) {
            std::vector<bool> bits;
            for (int b = length - 1; b >= 0; --b) bits.push_back(code >> b & 1);
            for (int b = category - 1; b >= 0; --b) bits.push_back(magnitude >> b & 1);
            bits.push_back(false);  // end of block
            const std::string data = scan_bytes(bits) + std::string(8, '\0') + "\xFF\xD9";
            const Outcome expected = after(data, read_block_by_bit_reader, 1);
            for (const auto& way : ways) {
                const Outcome got = after(data, way.read, 1);
                EXPECT_EQ(got, expected) << way.name << ", category " << category << ", bits " << magnitude
                                         << ": predictor " << got.prediction << "/" << expected.prediction;
            }
        }
    }
}

namespace {

// MCUs converted by a run of decoded MCUs: each column and the first sample of its block.
std::vector<std::pair<int16_t, int16_t>> converted;
void record_conversion(int16_t X) { converted.emplace_back(X, state.coef_blocks[0][0][0][0]); }

}  // namespace

// skip_mcus and the runs of decoded MCUs read their MCUs with one bit stream and meet the
// restart markers due between them as the bit reader meets them, MCU by MCU: the reader, the
// predictor (reset at each marker) and the countdown end as the bit reader leaves them, for
// intervals of one MCU and more; the runs convert each MCU as one decode of it would.
TEST_F(BitStreamHandover, RunsOfMcusMeetTheirRestartMarkersAsTheBitReaderDoes) {
    constexpr int MCUS = 7, WIDTH = 8 * MCUS;
    const struct {
        const char* name;
        void (*read)();
    } runs[] = {
        {"full_run", [] { jpeg::mcu_decoders(jpeg::simd_form()).full_run(0, WIDTH, 8, record_conversion); }},
        {"grey_pair_run and full for the row's last MCU",
         [] {
             const jpeg::McuDecoders decoders = jpeg::mcu_decoders(jpeg::simd_form());
             for (int32_t X = decoders.grey_pair_run(0, WIDTH, 8, record_conversion); X < WIDTH; X += 8) {
                 decoders.full();
                 record_conversion(static_cast<int16_t>(X));
             }
         }},
    };
    for (const int interval : {1, 2, 3, 5, 8}) {
        // The marker is due where the countdown, started at the interval and one, reaches 0.
        std::string data;
        std::vector<bool> bits;
        int countdown = interval + 1, markers = 0;
        for (int mcu = 0; mcu < MCUS; ++mcu) {
            if (--countdown == 0) {
                data += scan_bytes(bits) + "\xFF" + static_cast<char>(0xD0 + markers++ % 8);
                bits.clear();
                countdown = interval;
            }
            bits.push_back(true);  // DC category 8
            for (int b = 7; b >= 0; --b) bits.push_back((mcu * 37 + 11) >> b & 1);
            if (mcu % 2 != 0) {  // an AC coefficient: run 0, size 8
                bits.push_back(false);
                for (int b = 7; b >= 0; --b) bits.push_back((mcu * 53 + 7) >> b & 1);
            }
            bits.insert(bits.end(), {true, false});  // end of block
        }
        data += scan_bytes(bits) + std::string(8, '\0');
        const auto read = [&](const std::function<void()>& mcus) {
            set_up(data);
            state.image_width = WIDTH;
            state.restart_interval = static_cast<int16_t>(interval);
            state.restart_countdown = static_cast<int16_t>(interval + 1);
            converted.clear();
            EXPECT_FALSE(session.call(mcus));
            return std::tuple{ReaderState{state.next_byte - state.read_buffer, state.bytes_left, state.bit_buffer,
                                          state.bit_count},
                              state.components[0].dc_pred, state.restart_countdown, converted};
        };
        const auto expected = read([] {
            for (int mcu = 0; mcu < MCUS; ++mcu) {
                jpeg::restart_check();
                read_block_by_bit_reader();
            }
        });
        const auto without_conversions = [](auto outcome) {
            std::get<3>(outcome).clear();
            return outcome;
        };
        EXPECT_EQ(read([] { jpeg::skip_mcus(MCUS); }), expected) << "interval " << interval;
        const auto decoded_one_by_one = read([] {
            const jpeg::McuDecoders decoders = jpeg::mcu_decoders(jpeg::simd_form());
            for (int mcu = 0; mcu < MCUS; ++mcu) {
                decoders.full();
                record_conversion(static_cast<int16_t>(8 * mcu));
            }
        });
        EXPECT_EQ(without_conversions(decoded_one_by_one), expected) << "interval " << interval;
        for (const auto& run : runs)
            EXPECT_EQ(read(run.read), decoded_one_by_one) << run.name << ", interval " << interval;
    }
}
