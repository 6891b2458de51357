#include "output/block_writers.h"

#include <gtest/gtest.h>

#include <random>

#include "jpeg/colour_conversion.h"
#include "output/drawing_fixture.h"
#include "services/output_mode.h"

namespace {

// The drawers of the scans of this test run (MIRUPIX_SIMD), made at the first test, after the
// tests' host has handed the form over; and converters of another form.
const output::BlockDrawers& scan_drawers() {
    static const output::BlockDrawers made = output::block_drawers(jpeg::simd_form());
    return made;
}
constexpr jpeg::FixedConverters CONVERT = jpeg::FIXED_CONVERTERS<jpeg::SimdForm::scalar>;

using jpeg::state;
using test_support::Rgb;

class BlockWriters : public test_support::DrawingTest {
protected:
    // Frame set up for a block-mode image with these factors (luminance h x v, chroma 1 x 1
    // unless given), every block filled with random samples.
    void set_up_blocks(int16_t width, int16_t height, int16_t h, int16_t v, int16_t ch = 1, int16_t cv = 1) {
        state.components[0] = {1, h, v, 0, 0};
        state.components[1] = {2, ch, cv, 1, 0};
        state.components[2] = {3, ch, cv, 1, 0};
        set_up(width, height, output::MODE_BLOCK, std::max(h, ch), std::max(v, cv));
        std::mt19937 random(7);
        std::uniform_int_distribution<int> sample(-2048, 2032);
        for (auto& component : state.coef_blocks)
            for (auto& column : component)
                for (auto& block : column)
                    for (int16_t& entry : block) entry = static_cast<int16_t>(sample(random));
    }
    void fill_white() {
        for (auto& component : state.coef_blocks)
            for (auto& column : component)
                for (auto& block : column)
                    for (int16_t& entry : block) entry = static_cast<int16_t>(&component == &state.coef_blocks[0] ? 2032 : 0);
    }
    // Columns of frame line `line` that were drawn (white), from the first to past the last.
    std::pair<int, int> drawn_columns(int line) const {
        int first = -1, last = -1;
        for (int x = 0; x < state.frame_width; ++x)
            if (frame(x, line)[0] == 255) {
                if (first < 0) first = x;
                last = x;
            }
        return {first, last + 1};
    }
};

// Each block writer puts into the frame exactly the pixels its sampling case's converter puts
// into the band.
TEST_F(BlockWriters, DrawTheConvertersPixels) {
    struct Case {
        const char* name;
        int16_t h, v, ch, cv;
        void (*draw)(int16_t, int16_t);
        void (*convert)(int16_t);
    } cases[] = {
        {"1x1", 1, 1, 1, 1, scan_drawers().h1v1, jpeg::into_band<CONVERT.h1v1>},
        {"2x1", 2, 1, 1, 1, scan_drawers().h2v1, jpeg::into_band<CONVERT.h2v1>},
        {"2x2", 2, 2, 1, 1, scan_drawers().h2v2, jpeg::into_band<CONVERT.h2v2>},
        {"1x2 general", 1, 2, 1, 1, output::draw_mcu_general, jpeg::convert_mcu_general},
        {"3x1 with 2x1 chroma", 3, 1, 2, 1, output::draw_mcu_general, jpeg::convert_mcu_general},
        {"4x2 with 2x2 chroma", 4, 2, 2, 2, output::draw_mcu_general, jpeg::convert_mcu_general},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_up_blocks(96, 64, c.h, c.v, c.ch, c.cv);
        const int mcu_width = 8 * state.max_h_samp, mcu_height = 8 * state.max_v_samp;
        c.draw(static_cast<int16_t>(mcu_width), 0);
        c.convert(0);
        for (int r = 0; r < mcu_height; ++r)
            for (int x = 0; x < mcu_width; ++x) {
                const uint8_t* band = state.band_rows[r] + 3 * x;
                ASSERT_EQ(frame(mcu_width + x, r), (Rgb{band[0], band[1], band[2]})) << "pixel " << x << ", " << r;
            }
        EXPECT_EQ(frame(mcu_width - 1, 0), (Rgb{0, 0, 0}));
        EXPECT_EQ(frame(2 * mcu_width, 0), (Rgb{0, 0, 0}));
    }
}

TEST_F(BlockWriters, CutMcusAtTheRightEdgeAreDrawnInPairs) {
    struct Case {
        int16_t width;
        int first, end;
    } cases[] = {{101, 96, 102}, {110, 96, 110}, {111, 96, 112}, {112, 96, 112}, {113, 96, 112}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        set_up_blocks(c.width, 8, 2, 1);
        fill_white();
        scan_drawers().h2v1(96, 0);
        EXPECT_EQ(drawn_columns(0), std::make_pair(c.first, c.end));
        EXPECT_EQ(drawn_columns(7), std::make_pair(c.first, c.end));
    }
}

TEST_F(BlockWriters, TheLastMcusDrawOnlyWhatIsInsideThePicture) {
    set_up_blocks(100, 50, 1, 1);
    fill_white();
    scan_drawers().h1v1(96, 48);
    EXPECT_EQ(drawn_columns(48), std::make_pair(96, 100));
    EXPECT_EQ(drawn_columns(49), std::make_pair(96, 100));
    EXPECT_EQ(drawn_columns(50), std::make_pair(-1, 0));

    set_up_blocks(100, 90, 1, 2);
    fill_white();
    output::draw_mcu_general(96, 80);
    EXPECT_EQ(drawn_columns(89), std::make_pair(96, 100));
    EXPECT_EQ(drawn_columns(90), std::make_pair(-1, 0));
}

TEST_F(BlockWriters, FrameColumnsStartAtTheOffset) {
    state.screen_offset = 500;
    set_up_blocks(2000, 16, 2, 2);
    ASSERT_EQ(state.screen_offset, 496);
    fill_white();
    scan_drawers().h2v2(496, 0);
    scan_drawers().h2v2(1760, 0);
    EXPECT_EQ(drawn_columns(15), std::make_pair(0, 1280));
    EXPECT_EQ(frame(100, 15)[0], 0);
}

TEST_F(BlockWriters, TheScreenMovesABandAtATime) {
    struct Case {
        int16_t v;
        int height;
        int first_move_band;
        int first_origin;
        int last_origin;
    } cases[] = {{1, 405, 400, 5, 5}, {1, 420, 400, 8, 20}, {2, 420, 400, 16, 20}, {1, 400, -1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " rows in bands of " << 8 * c.v);
        set_up_blocks(64, static_cast<int16_t>(c.height), 1, c.v);
        int first_move = -1;
        for (int y = 0; y < c.height; y += 8 * c.v) {
            if (y + 8 * c.v > 400) output::scroll_block_band(static_cast<int16_t>(y));
            if (first_move < 0 && origin_line() != 0) {
                first_move = y;
                EXPECT_EQ(origin_line(), c.first_origin);
            }
        }
        EXPECT_EQ(first_move, c.first_move_band);
        EXPECT_EQ(origin_line(), c.last_origin);
    }
}

TEST_F(BlockWriters, LinesAboutToBeOverwrittenGoToTheLineStore) {
    state.key_wait = 1;
    set_up_blocks(640, 1000, 1, 1);
    ASSERT_EQ(state.frame_height, 808);
    ASSERT_NE(state.ems_handle, 0);
    const uint32_t before = t.machine.ems.map_calls();
    output::scroll_block_band(800);
    EXPECT_EQ(t.machine.ems.map_calls(), before) << "rows 800 to 807 overwrite nothing";
    output::scroll_block_band(808);
    EXPECT_GE(t.machine.ems.map_calls(), before + 8) << "frame lines 0 to 7 saved";
}

}  // namespace
