#include "services/decoder_state.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using jpeg::state;

constexpr uint16_t STALE = 0x5A5A;

// Every byte of the state stale, as no run leaves it.
void make_stale() { std::memset(&state, 0x5A, sizeof state); }

class DecoderStateClears : public ::testing::Test {
protected:
    void TearDown() override { std::memset(&state, 0, sizeof state); }
};

// A further file clears what a further image clears and more; both keep what a later file or
// image may take from an earlier one.
TEST_F(DecoderStateClears, AFileOrAnImageStartsAgainWithTheTablesOfTheOneBefore) {
    struct Case {
        const char* name;
        void (*clear)();
        bool for_file;
    } cases[] = {{"file", jpeg::clear_for_file, true}, {"image", jpeg::clear_for_image, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_stale();
        c.clear();
        const jpeg::DecoderState& s = state;
        for (const jpeg::ComponentInfo& component : s.components) EXPECT_EQ(component.dc_pred, 0);
        EXPECT_EQ(s.bit_buffer, 0);
        EXPECT_EQ(s.bit_count, 0);
        EXPECT_EQ(s.restart_interval, 0);
        EXPECT_EQ(s.restart_countdown, 0);
        // A file reads and draws from the start; the images of one run on through its lines.
        const uint16_t per_file = c.for_file ? 0 : STALE;
        EXPECT_EQ(s.ems_handle, static_cast<int16_t>(per_file));
        EXPECT_EQ(s.bytes_left, static_cast<int16_t>(per_file));
        EXPECT_EQ(s.fit_row_phase, static_cast<int16_t>(per_file));
        EXPECT_EQ(s.fit_rows_out, static_cast<int16_t>(per_file));
        EXPECT_EQ(s.image_top, static_cast<int16_t>(per_file));
        for (const auto& sums : s.column_sums)
            for (uint16_t sum : sums) ASSERT_EQ(sum, per_file);
        EXPECT_EQ(s.quant_tables[3].values[63], static_cast<int16_t>(STALE));
        EXPECT_EQ(s.ac_tables[1].symbols[255], STALE);
        EXPECT_EQ(s.components[0].id, static_cast<int16_t>(STALE));
        EXPECT_EQ(s.image_width, static_cast<int16_t>(STALE));
        EXPECT_EQ(s.last_key, static_cast<int16_t>(STALE));
        EXPECT_EQ(s.frame_width, static_cast<int16_t>(STALE));
        EXPECT_EQ(s.output_mode, static_cast<int16_t>(STALE));
    }
}

// Twice: the first clear of the process may hand the pages back, every later one writes zeros.
TEST_F(DecoderStateClears, ARunFindsEveryByteZero) {
    for (int run = 0; run < 2; ++run) {
        make_stale();
        jpeg::clear_for_run();
        const auto* bytes = reinterpret_cast<const uint8_t*>(&state);
        for (size_t k = 0; k < sizeof state; ++k) ASSERT_EQ(bytes[k], 0) << "byte " << k << ", run " << run;
    }
}

// A definition clears every field before the lookaheads, and the pair lookahead where the one
// before filled it; the skip lookahead's bytes are left, unread until it is filled again.
TEST_F(DecoderStateClears, ADefinitionKeepsNothingThatIsReadBeforeItIsWritten) {
    for (const bool pairs_filled : {true, false}) {
        SCOPED_TRACE(pairs_filled ? "pairs filled" : "no pairs");
        make_stale();
        jpeg::HuffTable& table = state.ac_tables[0];
        table.pair_lookahead_filled = pairs_filled;
        jpeg::clear_for_definition(table);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&table);
        for (size_t k = 0; k < offsetof(jpeg::HuffTable, pair_lookahead); ++k) ASSERT_EQ(bytes[k], 0) << "byte " << k;
        const jpeg::PairEntry stale_entry = state.ac_tables[1].pair_lookahead[0];
        for (const jpeg::PairEntry& entry : table.pair_lookahead)
            ASSERT_EQ(entry, pairs_filled ? jpeg::PairEntry{} : stale_entry);
        for (uint16_t entry : table.skip_lookahead) ASSERT_EQ(entry, STALE);
        EXPECT_EQ(state.ac_tables[1].symbols[0], STALE) << "the slot beside it";
    }
}

}  // namespace
