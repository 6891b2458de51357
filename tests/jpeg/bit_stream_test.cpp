#include <gtest/gtest.h>

#include <string>

#include "jpeg/bit_reader.h"
#include "jpeg/block_decoding.h"
#include "jpeg/decoder_state.h"
#include "jpeg/huffman_tables.h"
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

// One block read by the bit reader's own steps, up to its end of block or its 64th position.
void read_block_by_bit_reader() {
    jpeg::get_bits(static_cast<int16_t>(jpeg::decode_huffman_symbol(state.dc_tables[0])));
    for (int l = 1; l < 64;) {
        const uint16_t rs = jpeg::decode_huffman_symbol(state.ac_tables[0]);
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
    const Way ways[] = {{"full", decoders.full, 1}, {"pair", decoders.pair, 2},
                {"decode_mcu_dc", jpeg::decode_mcu_dc, 1}};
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

}  // namespace
