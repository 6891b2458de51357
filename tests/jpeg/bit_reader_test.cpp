#include "jpeg/bit_reader.h"

#include <gtest/gtest.h>

#include "services/way_out.h"

#include "jpeg/huffman_tables.h"
#include "support/core_image_decoder.h"
#include "support/libjpeg_codec.h"
#include "support/program_session.h"
#include "support/segment_bytes.h"

namespace {

using jpeg::get_bits;
using jpeg::state;

class BitReader : public ::testing::Test {
protected:
    void feed(const std::string& bytes) { session.open_input(bytes); }
    std::optional<int> call(const std::function<void()>& piece) { return session.call(piece); }
    // Bytes the reader has taken from the file so far.
    long consumed() const { return state.next_byte ? state.next_byte - state.read_buffer : 0; }
    test_support::TestMachine machine;
    test_support::ProgramSession session{machine};
};

TEST_F(BitReader, StuffedZeroAfterFFIsDropped) {
    feed(std::string("\xFF\x00\x80", 3));
    uint16_t ones = 0, next = 0;
    ASSERT_FALSE(call([&] {
        ones = get_bits(8);
        next = get_bits(1);
    }));
    EXPECT_EQ(ones, 0xFF);
    EXPECT_EQ(next, 1);
    EXPECT_EQ(consumed(), 3);
    EXPECT_EQ(state.bit_count, 7);
}

TEST_F(BitReader, ZeroBitsReadNothing) {
    feed("\x5A");
    uint16_t value = 99;
    ASSERT_FALSE(call([&] { value = get_bits(0); }));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(consumed(), 0);
}

TEST_F(BitReader, SixteenBitsWithThreeBufferedReadTwoBytes) {
    feed(std::string("\xA5\x3C\x0F", 3));
    uint16_t first = 0, sixteen = 0;
    ASSERT_FALSE(call([&] {
        first = get_bits(5);  // 10100, leaves 101
        sixteen = get_bits(16);
    }));
    EXPECT_EQ(first, 0x14);
    EXPECT_EQ(sixteen, 0xA781);  // 101 + 00111100 + 00001
    EXPECT_EQ(state.bit_count, 3);
    EXPECT_EQ(consumed(), 3);
}

TEST_F(BitReader, MarkerInsideTheDataEndsTheProgram) {
    feed(std::string("\x12\xFF\xD9", 3));
    app::switch_text_display_off();  // as while a picture is drawn
    EXPECT_EQ(call([] {
                  get_bits(8);
                  get_bits(8);
              }),
              3);
    EXPECT_EQ(session.output(), "データ中にマーカー(D9)が現れました。\n");
    EXPECT_TRUE(machine.machine.display.text_on);
}

// A table of one 1-bit code, 0, and two 11-bit codes whose values (1024, 1025) lie beyond the
// fast lookup.
std::string long_code_table() {
    return test_support::segment(test_support::huffman_definition(0x10, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, {0x07, 0x11, 0x22}));
}

TEST_F(BitReader, HuffmanSymbolsOfShortAndLongCodes) {
    // 0 | 10000000000 | 10000000001 | 0
    feed(long_code_table() + std::string("\x40\x08\x02", 3));
    std::vector<uint16_t> symbols;
    ASSERT_FALSE(call([&] {
        jpeg::read_dht_segment();
        for (int i = 0; i < 4; ++i) symbols.push_back(jpeg::decode_huffman_symbol(state.ac_tables[0]));
    }));
    EXPECT_EQ(symbols, (std::vector<uint16_t>{0x07, 0x11, 0x22, 0x07}));
}

TEST_F(BitReader, NoCodeWithinSixteenBitsIsCorruptData) {
    feed(long_code_table() + std::string("\xFF\x00\xFF\x00\xFF\x00", 6));
    EXPECT_EQ(call([] {
                  jpeg::read_dht_segment();
                  jpeg::decode_huffman_symbol(state.ac_tables[0]);
              }),
              3);
    EXPECT_NE(session.output().find("データ中に不正なハフマン符号が現れました。\n"), std::string::npos);
}

TEST_F(BitReader, AnEmptySlotNeverReadsOutsideItself) {
    feed(std::string("\x00\x00\x00", 3));
    EXPECT_EQ(call([] { jpeg::decode_huffman_symbol(state.dc_tables[1]); }), 3);
    EXPECT_EQ(session.output(), "データ中に不正なハフマン符号が現れました。\n");
}

TEST_F(BitReader, RestartSkipsToTheMarkerAndResetsTheDecoder) {
    feed(std::string("\x12\x34\xFF\xFF\xFF\xD3\x80", 7));
    state.info_level = 5;
    state.component_count = 3;
    state.restart_interval = 4;
    state.bit_count = 5;
    for (auto& component : state.components) component.dc_pred = 77;
    uint16_t after = 0;
    ASSERT_FALSE(call([&] {
        jpeg::process_restart();
        after = get_bits(1);
    }));
    EXPECT_EQ(session.output(), "RST3: ");
    EXPECT_EQ(state.restart_countdown, 4);
    EXPECT_EQ(after, 1);  // the bits left before the marker were dropped
    for (int c = 0; c < 3; ++c) EXPECT_EQ(state.components[c].dc_pred, 0);
    EXPECT_EQ(state.components[3].dc_pred, 77);
}

TEST_F(BitReader, TheFirstMarkerIsDueBeforeMcuIntervalPlusOneForEveryInterval) {
    for (int interval : {1, 2, 32767, 32768, 40000, 65535}) {
        SCOPED_TRACE(interval);
        feed(std::string("\xFF\xD5", 2));
        state.restart_interval = static_cast<int16_t>(interval);
        state.restart_countdown = static_cast<int16_t>(interval + 1);
        int checks_without_restart = 0;
        ASSERT_FALSE(call([&] {
            while (true) {
                jpeg::restart_check();
                if (state.bytes_left >= 0 && state.next_byte != nullptr) break;  // the marker was read
                ++checks_without_restart;
            }
        }));
        EXPECT_EQ(checks_without_restart, interval);
        EXPECT_EQ(static_cast<uint16_t>(state.restart_countdown), interval);
        state.next_byte = nullptr;
        state.bytes_left = 0;
    }
}

TEST_F(BitReader, RestartFindingAnotherMarkerEndsTheProgram) {
    feed(std::string("\x00\xFF\x00\xFF\xD0", 5));
    EXPECT_EQ(call(jpeg::process_restart), 3);
    EXPECT_EQ(session.output(), "データ中に予期しないマーカー(0)が現れました。\n");
}

// ---- Restart intervals over whole images ---------------------------------------------

// A grey 48x8 picture in six MCUs with a restart interval of 2: RST0 after MCU 2, RST1 after 4.
std::string restart_picture() {
    test_support::EncodeOptions options;
    options.width = 48;
    options.height = 8;
    options.components = 1;
    options.h_samp[0] = options.v_samp[0] = 1;
    options.restart_interval = 2;
    return test_support::encode_jpeg(options, test_support::test_pattern(48, 8, 1, 3));
}

// Offsets of the RSTn markers in the entropy-coded data.
std::vector<size_t> restart_markers(const std::string& jpeg) {
    std::vector<size_t> found;
    for (size_t i = jpeg.find("\xFF\xDA") + 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == '\xFF' && (static_cast<uint8_t>(jpeg[i + 1]) & 0xF8) == 0xD0) found.push_back(i);
    return found;
}

TEST(RestartIntervals, MarkersInSequenceOrNotAndFillBytesDecodeAlike) {
    const std::string jpeg = restart_picture();
    const auto markers = restart_markers(jpeg);
    ASSERT_EQ(markers.size(), 2u);
    const auto plain = test_support::decode_with_core(jpeg, test_support::CoreConversion::colour, 5);
    ASSERT_FALSE(plain.exit_code) << plain.output;
    EXPECT_NE(plain.output.find("\nRST0: RST1: "), std::string::npos) << plain.output;
    EXPECT_EQ(plain.marker_after_scan, 0xFFD9);

    std::string out_of_sequence = jpeg;
    out_of_sequence[markers[1] + 1] = '\xD5';
    const auto second = test_support::decode_with_core(out_of_sequence, test_support::CoreConversion::colour, 5);
    EXPECT_NE(second.output.find("\nRST0: RST5: "), std::string::npos) << second.output;
    EXPECT_EQ(second.rgb, plain.rgb);

    std::string filled = jpeg;
    filled.insert(markers[0], "\xFF\xFF\xFF");
    const auto third = test_support::decode_with_core(filled);
    EXPECT_FALSE(third.exit_code);
    EXPECT_EQ(third.rgb, plain.rgb);
}

TEST(RestartIntervals, DataWithoutTheMarkersEndsAtTheThirdMcu) {
    std::string jpeg = restart_picture();
    const auto markers = restart_markers(jpeg);
    jpeg.erase(markers[1], 2);
    jpeg.erase(markers[0], 2);
    const auto decoded = test_support::decode_with_core(jpeg);
    EXPECT_EQ(decoded.exit_code, 3);
    EXPECT_EQ(decoded.output.rfind("データ中に予期しないマーカー(", 0), 0u) << decoded.output;
}

TEST(TruncatedScan, EndingWithEoiShowsD9) {
    test_support::EncodeOptions options;
    options.width = options.height = 32;
    const std::string jpeg = test_support::encode_jpeg(options, test_support::test_pattern(32, 32, 3));
    const size_t data = jpeg.find("\xFF\xDA") + 14;  // past a three-component scan header
    const auto decoded = test_support::decode_with_core(jpeg.substr(0, data + 40) + "\xFF\xD9");
    EXPECT_EQ(decoded.exit_code, 3);
    EXPECT_EQ(decoded.output, "データ中にマーカー(D9)が現れました。\n");
}

}  // namespace
