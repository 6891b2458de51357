// Whole runs of the program on encoder-made pictures, in every output mode and sampling case:
// the frame holds what the mode's writer makes of the decoded picture (the decoding core's own
// result, or libjpeg-turbo's within the core's tolerance), and the board saw no protocol fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

#include "services/decoder_state.h"
#include "support/picture_runs.h"

namespace {

using test_support::CoreConversion;
using test_support::Picture;
using test_support::Rgb;
using test_support::SAMPLINGS;
using test_support::Sampling;
using test_support::core_picture;
using test_support::encode;

using OutputModes = test_support::PictureRuns;

// Half size: the rounded means of 2 x 2 pixels (an even number of rows here).
Picture halved(const Picture& p) {
    Picture out{p.width / 2, p.height / 2, {}};
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 3; ++c)
                out.rgb.push_back(static_cast<uint8_t>((p.at(2 * x, 2 * y)[c] + p.at(2 * x + 1, 2 * y)[c] +
                                                        p.at(2 * x, 2 * y + 1)[c] + p.at(2 * x + 1, 2 * y + 1)[c] + 2) /
                                                       4));
    return out;
}

// Fitting by s/128 written as overlaps: source i covers [i s, (i + 1) s) of the output axis in
// 1/128, output k covers [128 k, 128 (k + 1)); output k is the sum of each source times its
// overlap, divided by 128 (the last, partial output included), first across, then down.
int overlap(int i, int k, int s) {
    return std::max(0, std::min((i + 1) * s, 128 * (k + 1)) - std::max(i * s, 128 * k));
}
std::vector<int> fitted_axis(const std::vector<int>& source, int s) {
    std::vector<int> out((static_cast<int>(source.size()) * s + 127) / 128);
    for (int k = 0; k < static_cast<int>(out.size()); ++k) {
        int sum = 0;
        for (int i = std::max(0, 128 * k / s - 1); i < static_cast<int>(source.size()) && i * s < 128 * (k + 1); ++i)
            sum += source[i] * overlap(i, k, s);
        out[k] = sum / 128;
    }
    return out;
}
Picture fitted(const Picture& p, int s) {
    const int width = (p.width * s + 127) / 128, height = (p.height * s + 127) / 128;
    std::vector<std::vector<int>> across(static_cast<size_t>(3 * p.height));
    for (int y = 0; y < p.height; ++y)
        for (int c = 0; c < 3; ++c) {
            std::vector<int> row(static_cast<size_t>(p.width));
            for (int x = 0; x < p.width; ++x) row[x] = p.at(x, y)[c];
            across[3 * y + c] = fitted_axis(row, s);
        }
    Picture out{width, height, std::vector<uint8_t>(static_cast<size_t>(3 * width * height))};
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) {
            std::vector<int> column(static_cast<size_t>(p.height));
            for (int y = 0; y < p.height; ++y) column[y] = across[3 * y + c][x];
            const std::vector<int> down = fitted_axis(column, s);
            for (int y = 0; y < height; ++y) out.rgb[3 * (static_cast<size_t>(y) * width + x) + c] = static_cast<uint8_t>(down[y]);
        }
    return out;
}

TEST_F(OutputModes, FullSizeHoldsTheDecodedPictureInEverySamplingCase) {
    for (const Sampling& s : SAMPLINGS) {
        SCOPED_TRACE(s.name);
        const std::string jpeg = encode(s, 67, 45);
        ASSERT_EQ(run(jpeg, {"-w0"}), 0) << t->output();
        expect_frame_holds(core_picture(jpeg));
        EXPECT_EQ(frame(67, 0), (Rgb{0, 0, 0}));
        EXPECT_EQ(frame(0, 45), (Rgb{0, 0, 0}));
    }
}

// Pictures whose components are all 1x1 are decoded two MCUs at a time: rows of an odd number
// of MCUs and restart markers between the two of a pair come out as the MCU-by-MCU decoding
// makes them of the same picture coded without markers (which only change how the
// coefficients are coded), in colour and in monochrome.
TEST_F(OutputModes, McusInPairsAcrossRestartMarkers) {
    struct Case {
        int components;
        const char* mode;
        CoreConversion conversion;
    } cases[] = {{1, "-m0", CoreConversion::colour},
                 {3, "-m0", CoreConversion::colour},
                 {3, "-m1", CoreConversion::monochrome}};
    for (const Case& c : cases) {
        test_support::EncodeOptions options;
        options.width = 67;
        options.height = 45;
        options.components = c.components;
        for (int n = 0; n < 3; ++n) options.h_samp[n] = options.v_samp[n] = 1;
        const auto pattern = test_support::test_pattern(67, 45, c.components, 5);
        const Picture expected = core_picture(test_support::encode_jpeg(options, pattern), c.conversion);
        for (int restart_interval : {1, 3, 4}) {
            SCOPED_TRACE(std::to_string(c.components) + " components " + c.mode + ", restart interval " +
                         std::to_string(restart_interval));
            options.restart_interval = restart_interval;
            ASSERT_EQ(run(test_support::encode_jpeg(options, pattern), {c.mode, "-w0"}), 0) << t->output();
            expect_frame_holds(expected);
        }
    }
}

// libjpeg-turbo's decoding within the core's tolerance; pixels where a reference byte sits at
// 0 or 255 (reconstruction overshoot, clamped differently) are left out.
void expect_close_to_reference(const Picture& drawn, const std::string& jpeg) {
    const auto reference = test_support::decode_jpeg_reference(jpeg);
    int largest = 0;
    long total = 0, compared = 0;
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x) {
            const uint8_t* want = &reference.pixels[static_cast<size_t>(y * reference.width + x) * reference.components];
            const uint8_t* got = drawn.at(x, y);
            for (int c = 0; c < 3; ++c) {
                const int r = want[reference.components == 3 ? c : 0];
                if (r == 0 || r == 255) continue;
                largest = std::max(largest, std::abs(got[c] - r));
                total += std::abs(got[c] - r);
                ++compared;
            }
        }
    EXPECT_LE(largest, 4);
    EXPECT_LT(static_cast<double>(total) / static_cast<double>(std::max(compared, 1L)), 1.0);
}

TEST_F(OutputModes, FullSizeIsCloseToTheReferenceDecoder) {
    const Sampling cases[] = {SAMPLINGS[0], SAMPLINGS[2], SAMPLINGS[5], SAMPLINGS[6],
                              // one component with factors above 1: its blocks in the order of T.81
                              {"grey 2x2", 1, {2, 1, 1}, {2, 1, 1}}, {"grey 1x2", 1, {1, 1, 1}, {2, 1, 1}}};
    for (const Sampling& s : cases) {
        SCOPED_TRACE(s.name);
        const std::string jpeg = encode(s, 67, 45);
        ASSERT_EQ(run(jpeg, {"-w0"}), 0) << t->output();
        Picture drawn{67, 45, {}};
        for (int y = 0; y < 45; ++y)
            for (int x = 0; x < 67; ++x)
                for (uint8_t byte : frame(x, y)) drawn.rgb.push_back(byte);
        expect_close_to_reference(drawn, jpeg);
    }
}

TEST_F(OutputModes, EachModeDrawsWhatItsWriterMakesOfTheDecodedPicture) {
    for (const Sampling& s : SAMPLINGS) {
        SCOPED_TRACE(s.name);
        const std::string jpeg = encode(s, 67, 46);
        const Picture colour = core_picture(jpeg);
        ASSERT_EQ(run(jpeg, {"-w0", "-m1"}), 0);
        expect_frame_holds(s.components == 3 ? core_picture(jpeg, CoreConversion::monochrome) : colour);
        ASSERT_EQ(run(jpeg, {"-w0", "-m2"}), 0);
        EXPECT_NE(t->output().find("縮小サイズ = 33 X 23\n"), std::string::npos);
        expect_frame_holds(halved(colour));
        EXPECT_EQ(frame(33, 0), (Rgb{0, 0, 0}));
        ASSERT_EQ(run(jpeg, {"-w0", "-m3"}), 0);
        expect_frame_holds(colour);
        ASSERT_EQ(run(jpeg, {"-w0", "-m8"}), 0);
        const Picture eighth = core_picture(jpeg, CoreConversion::eighth);
        ASSERT_EQ(eighth.width, 9);
        expect_frame_holds(eighth);
        EXPECT_EQ(frame(9, 0), (Rgb{0, 0, 0}));
        EXPECT_EQ(frame(0, 6), (Rgb{0, 0, 0}));
    }
}

TEST_F(OutputModes, FitModesReduceTheDecodedPicture) {
    struct Case {
        Sampling sampling;
        int width, height;
        const char* mode;
        int scale;
        const char* reduced;
    } cases[] = {
        {SAMPLINGS[2], 700, 60, "-m5", 117, "縮小サイズ = 640 X 55\n"},
        {SAMPLINGS[6], 1000, 40, "-m5", 81, "縮小サイズ = 633 X 26\n"},
        {SAMPLINGS[1], 600, 450, "-m6", 113, "縮小サイズ = 530 X 398\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string jpeg = encode(c.sampling, c.width, c.height);
        ASSERT_EQ(run(jpeg, {"-w0", c.mode}), 0);
        EXPECT_NE(t->output().find(c.reduced), std::string::npos) << t->output();
        EXPECT_EQ(jpeg::state.scale_x, c.scale);
        const Picture want = fitted(core_picture(jpeg), c.scale);
        expect_frame_holds(want);
        if (want.width < 640) {
            EXPECT_EQ(frame(want.width, 0), (Rgb{0, 0, 0}));
        }
        EXPECT_EQ(frame(0, want.height), (Rgb{0, 0, 0}));
    }
}

TEST_F(OutputModes, FitToWidthOfANarrowPictureIsFullSize) {
    const std::string jpeg = encode(SAMPLINGS[2], 640, 48);
    ASSERT_EQ(run(jpeg, {"-w0", "-m5"}), 0);
    EXPECT_EQ(t->output().find("縮小サイズ"), std::string::npos);
    expect_frame_holds(core_picture(jpeg));
}

}  // namespace
