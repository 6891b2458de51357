// The table of output modes held against what each mode does, row by row: a whole run of one
// colourful picture in the row's mode, and what the frame, the listing, the Viewer and the
// Huffman tables show of it agree with the row. What each mode's rules come to in numbers is
// held by the display set-up's and the output modes' own tests; here, that everything a mode
// does follows its row, each new row included.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "services/decoder_state.h"
#include "services/output_mode.h"
#include "support/picture_runs.h"

namespace {

using output::OUTPUT_MODES;
using output::OutputMode;
using test_support::Picture;
using test_support::Rgb;

constexpr int FRAME_WIDTH = 640;

class OutputModeTable : public test_support::PictureRuns {
protected:
    // The frame's first `lines` lines, FRAME_WIDTH pixels each.
    Picture frame_lines(int lines) const {
        Picture held{FRAME_WIDTH, lines, {}};
        for (int y = 0; y < lines; ++y)
            for (int x = 0; x < FRAME_WIDTH; ++x)
                for (uint8_t byte : frame(x, y)) held.rgb.push_back(byte);
        return held;
    }
};

// Bright colours everywhere: a part pixel at the edge of a fitted picture is still not black,
// so black in the cleared frame is only where nothing was drawn.
std::string bright_picture(int width, int height) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int value : {150 + x * 100 / width, 150 + y * 100 / height, 150 + (x + 2 * y) % 100})
                pixels.push_back(static_cast<uint8_t>(value));
    test_support::EncodeOptions options;
    options.width = width;
    options.height = height;
    return test_support::encode_jpeg(options, pixels);
}

std::string mode_option(const OutputMode& mode) { return "-m" + std::to_string(mode.number); }

bool is_grey(Rgb p) { return p[0] == p[1] && p[1] == p[2]; }

// 721 x 600 in MCUs of 16 x 16, into a frame of 640 x 808 (-l640), entered at column 50 (-o50)
// and at 0: full size is cut by the frame and starts at the offset, on the MCU's edge at 48
// where blocks are drawn straight; the reduced sizes fit the frame and start at 0 whatever the
// offset. Half size drops the odd last column. The Viewer, zoomed to x8 (50 lines on view) and
// scrolled to the bottom edge, has the picture's last line at the bottom of the screen.
TEST_F(OutputModeTable, EachRowDrawsThePictureItsRowDescribes) {
    constexpr int WIDTH = 721, HEIGHT = 600;
    const std::string jpeg = bright_picture(WIDTH, HEIGHT);
    for (const OutputMode& mode : OUTPUT_MODES) {
        SCOPED_TRACE(mode_option(mode));
        const int16_t scale = output::fit_scale(mode.reduction, WIDTH, HEIGHT);
        const int drawn_width = output::drawn_columns(mode.reduction, WIDTH, scale);
        const int width = std::min(drawn_width, FRAME_WIDTH);
        const int lines = output::drawn_lines(mode.reduction, HEIGHT, scale);
        ASSERT_EQ(run(jpeg, {"-w0", "-c2", "-l640", mode_option(mode)}), 0) << t->output();
        const Picture from_column_0 = frame_lines(lines);
        ASSERT_EQ(run(jpeg, {"-c2", "-l640", "-o50", mode_option(mode)}, "rollup rollup rollup 2 esc"), 0)
            << t->output();

        for (int y = 0; y < lines; ++y) {
            ASSERT_NE(frame(width - 1, y), (Rgb{0, 0, 0})) << "line " << y;
            if (width < FRAME_WIDTH) {
                ASSERT_EQ(frame(width, y), (Rgb{0, 0, 0})) << "line " << y;
            }
        }
        bool all_grey = true;
        for (int x = 0; x < width; ++x) {
            ASSERT_NE(frame(x, lines - 1), (Rgb{0, 0, 0})) << "column " << x;
            ASSERT_EQ(frame(x, lines), (Rgb{0, 0, 0})) << "column " << x;
            for (int y = 0; y < lines; y += 7) all_grey = all_grey && is_grey(frame(x, y));
        }
        EXPECT_EQ(all_grey, mode.drops_colour);

        const int first = drawn_width > FRAME_WIDTH ? (mode.draws_blocks ? 48 : 50) : 0;
        for (int y = 0; y < lines; y += 5)
            for (int x = 0; x + first < FRAME_WIDTH; ++x) {
                const uint8_t* want = from_column_0.at(x + first, y);
                ASSERT_EQ(frame(x, y), (Rgb{want[0], want[1], want[2]})) << "pixel " << x << ", " << y;
            }

        const std::string listed = "縮小サイズ = " + std::to_string(width) + " X " + std::to_string(lines) + "\n";
        EXPECT_EQ(t->output().find(mode.lists_size ? listed : "縮小サイズ") != std::string::npos, mode.lists_size)
            << t->output();
        EXPECT_EQ(t->machine.board.display().origin_y, lines - 50);
    }
}

// A picture whose columns are all shown: the AC codes are read and dropped (with the skip
// lookahead) exactly in the modes that decode less than every block, and never decoded (no pair
// lookahead) in those that keep the DC terms alone.
TEST_F(OutputModeTable, EachRowDecodesWhatItsRowSays) {
    const std::string jpeg = bright_picture(320, 240);
    for (const OutputMode& mode : OUTPUT_MODES) {
        SCOPED_TRACE(mode_option(mode));
        ASSERT_EQ(run(jpeg, {"-w0", mode_option(mode)}), 0) << t->output();
        for (const jpeg::HuffTable& table : jpeg::state.ac_tables) {
            EXPECT_EQ(table.skip_lookahead_filled, mode.dc_terms_only || mode.drops_colour);
            EXPECT_EQ(table.pair_lookahead_filled, !mode.dc_terms_only);
        }
    }
}

}  // namespace
