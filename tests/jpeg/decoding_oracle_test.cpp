// The decoding core over whole images against libjpeg-turbo's decoder (accurate integer IDCT,
// no fancy upsampling).
//
// Tolerance. The core's inverse DCT floors every product on its own, with no rounding term;
// the errors pile up most at entry (0, 0) of a block, where every product of both passes is
// added: about -15 units of the x16 scale (-0.9 of a sample) for a block with all 64
// coefficients non-zero, -19 at worst. Pixel (0, 0) of an MCU gets that from its luminance
// and its chroma block, and blue takes the chroma error 1.772 times: with the reference's own
// rounding of Y and Cb (half a sample each) that bounds blue at about -4.7 there (busy photos
// reach 4 in a few pixels in a million, the generated pictures 3); everywhere else the errors
// are smaller and of both signs. Hence every sample within SAMPLE_TOLERANCE and the mean
// signed error within MEAN_TOLERANCE.
//
// Two differences are the program's arithmetic and are left out of the comparison:
// - the core converts the samples as the inverse DCT left them and clamps only the red, green
//   and blue sums, while the reference clamps Y, Cb and Cr to 0..255 first; pixels where the
//   reference's Y, Cb or Cr sits at 0 or 255 (reconstruction overshoot) are not compared;
// - grey bytes (grey_level) divide with truncation toward zero, which lifts every sample below
//   128 by one: the mean of a grey picture is expected at the share of such samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "support/baseline_writer.h"
#include "support/core_image_decoder.h"
#include "support/libjpeg_codec.h"
#include "support/test_machine.h"

namespace {

using test_support::CoreConversion;
using test_support::CoreDecoded;
using test_support::decode_jpeg_reference;
using test_support::decode_with_core;
using test_support::DecodedImage;
using test_support::EncodeOptions;
using test_support::ReferenceOutput;

constexpr int SAMPLE_TOLERANCE = 4;
constexpr double MEAN_TOLERANCE = 0.15;
constexpr size_t SAMPLES_FOR_MEAN = 300;  // fewer make no meaningful mean

struct Difference {
    int largest = 0;
    double mean = 0;
    double grey_lift = 0;  // share of reference samples below 128
    size_t compared = 0;   // samples
};

bool at_clamp_limit(const uint8_t* ycc) {
    return std::any_of(ycc, ycc + 3, [](uint8_t v) { return v == 0 || v == 255; });
}

// ours is RGB; the reference has `components` bytes per pixel (grey compares with red). ycc:
// the reference's own Y, Cb, Cr of a colour picture, to leave out pixels at the clamp limits.
Difference compare(const CoreDecoded& ours, const DecodedImage& reference, const std::vector<uint8_t>& ycc) {
    Difference d;
    long sum = 0;
    size_t dark = 0;
    const int n = reference.components;
    for (size_t p = 0; p < reference.pixels.size() / n; ++p) {
        if (!ycc.empty() && at_clamp_limit(&ycc[3 * p])) continue;
        for (int c = 0; c < n; ++c) {
            const int delta = ours.rgb[3 * p + c] - reference.pixels[n * p + c];
            d.largest = std::max(d.largest, std::abs(delta));
            sum += delta;
            dark += reference.pixels[n * p + c] < 128;
            ++d.compared;
        }
    }
    d.mean = d.compared ? static_cast<double>(sum) / static_cast<double>(d.compared) : 0;
    if (n == 1 && d.compared) d.grey_lift = static_cast<double>(dark) / static_cast<double>(d.compared);
    return d;
}

void expect_close(const std::string& name, const CoreDecoded& ours, const DecodedImage& reference,
                  const std::vector<uint8_t>& ycc = {}) {
    ASSERT_FALSE(ours.exit_code.has_value()) << name << ": " << ours.output;
    ASSERT_EQ(ours.width, reference.width) << name;
    ASSERT_EQ(ours.height, reference.height) << name;
    EXPECT_EQ(ours.marker_after_scan, 0xFFD9) << name;
    const Difference d = compare(ours, reference, ycc);
    const size_t left_out = reference.pixels.size() - d.compared;
    std::printf("[oracle] %-44s largest %d  mean %+.4f", name.c_str(), d.largest, d.mean);
    if (reference.components == 1) std::printf("  (grey lift %.4f)", d.grey_lift);
    if (left_out) std::printf("  (%zu of %zu samples at clamp limits)", left_out, reference.pixels.size());
    std::printf("\n");
    EXPECT_LE(d.largest, SAMPLE_TOLERANCE) << name;
    if (d.compared >= SAMPLES_FOR_MEAN) {
        EXPECT_NEAR(d.mean, d.grey_lift, MEAN_TOLERANCE) << name;
    }
}

// The colour picture against libjpeg-turbo's, without the pixels at its clamp limits.
void expect_colour_close(const std::string& name, const std::string& jpeg) {
    const DecodedImage reference = decode_jpeg_reference(jpeg);
    std::vector<uint8_t> ycc;
    if (reference.components == 3) ycc = decode_jpeg_reference(jpeg, ReferenceOutput::ycbcr).pixels;
    expect_close(name, decode_with_core(jpeg), reference, ycc);
}

struct OracleCase {
    const char* name;
    int width, height, components;
    int h[3], v[3];
    int quality = 90;
    bool force_baseline = true;  // false with a low quality: 16-bit tables, SOF1
    int restart_interval = 0;
    bool optimize = false;
};

std::string encode(const OracleCase& c) {
    EncodeOptions options;
    options.width = c.width;
    options.height = c.height;
    options.components = c.components;
    for (int n = 0; n < 3; ++n) options.h_samp[n] = c.h[n], options.v_samp[n] = c.v[n];
    options.quality = c.quality;
    options.force_baseline = c.force_baseline;
    options.restart_interval = c.restart_interval;
    options.optimize_coding = c.optimize;
    return test_support::encode_jpeg(options, test_support::test_pattern(c.width, c.height, c.components, 7));
}

std::string test_name(const char* name) {
    std::string out;
    for (const char* p = name; *p; ++p) out += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return out;
}

class ColourOracle : public ::testing::TestWithParam<OracleCase> {};

TEST_P(ColourOracle, EverySampleCloseToTheReference) {
    expect_colour_close(GetParam().name, encode(GetParam()));
}

TEST_P(ColourOracle, MonochromeCloseToTheReferenceLuminance) {
    const std::string jpeg = encode(GetParam());
    expect_close(std::string("mono ") + GetParam().name, decode_with_core(jpeg, CoreConversion::monochrome),
                 decode_jpeg_reference(jpeg, ReferenceOutput::luminance));
}

TEST_P(ColourOracle, OneEighthCloseToTheDcPicture) {
    const std::string jpeg = encode(GetParam());
    expect_close(std::string("eighth ") + GetParam().name, decode_with_core(jpeg, CoreConversion::eighth),
                 test_support::decode_dc_picture_reference(jpeg));
}

INSTANTIATE_TEST_SUITE_P(
    SamplingCases, ColourOracle,
    ::testing::Values(OracleCase{"1x1 67x45", 67, 45, 3, {1, 1, 1}, {1, 1, 1}},
                      OracleCase{"2x1 67x45", 67, 45, 3, {2, 1, 1}, {1, 1, 1}},
                      OracleCase{"2x2 67x45", 67, 45, 3, {2, 1, 1}, {2, 1, 1}},
                      OracleCase{"2x2 q95 optimised tables 200x120", 200, 120, 3, {2, 1, 1}, {2, 1, 1}, 95, true, 0, true},
                      OracleCase{"general 1x2 67x45", 67, 45, 3, {1, 1, 1}, {2, 1, 1}},
                      OracleCase{"general 4x1 67x45", 67, 45, 3, {4, 1, 1}, {1, 1, 1}},
                      OracleCase{"general 2x2 chroma 2x1 67x45", 67, 45, 3, {2, 2, 2}, {2, 1, 1}},
                      OracleCase{"general 1x1 chroma 2x2 67x45", 67, 45, 3, {1, 2, 2}, {1, 2, 2}},
                      OracleCase{"grey 67x45", 67, 45, 1, {1, 1, 1}, {1, 1, 1}},
                      OracleCase{"1x1 1x1", 1, 1, 3, {1, 1, 1}, {1, 1, 1}},
                      OracleCase{"2x2 1x1", 1, 1, 3, {2, 1, 1}, {2, 1, 1}},
                      OracleCase{"2x2 17x9", 17, 9, 3, {2, 1, 1}, {2, 1, 1}},
                      OracleCase{"grey 17x9", 17, 9, 1, {1, 1, 1}, {1, 1, 1}},
                      OracleCase{"2x1 restart 3 67x45", 67, 45, 3, {2, 1, 1}, {1, 1, 1}, 90, true, 3},
                      OracleCase{"grey restart 1 67x45", 67, 45, 1, {1, 1, 1}, {1, 1, 1}, 90, true, 1},
                      OracleCase{"2x2 SOF1 16-bit tables 67x45", 67, 45, 3, {2, 1, 1}, {2, 1, 1}, 15, false},
                      OracleCase{"grey SOF1 16-bit tables 67x45", 67, 45, 1, {1, 1, 1}, {1, 1, 1}, 15, false}),
    [](const auto& info) { return test_name(info.param.name); });

// The three fixed converters are the general one unrolled: the same bytes for whole pictures.
TEST(FixedConverters, GiveTheBytesOfTheGeneralConverter) {
    for (const OracleCase& c : {OracleCase{"1x1", 61, 37, 3, {1, 1, 1}, {1, 1, 1}},
                                OracleCase{"2x1", 61, 37, 3, {2, 1, 1}, {1, 1, 1}},
                                OracleCase{"2x2", 61, 37, 3, {2, 1, 1}, {2, 1, 1}}}) {
        const std::string jpeg = encode(c);
        const CoreDecoded fixed = decode_with_core(jpeg), general = decode_with_core(jpeg, CoreConversion::colour_general);
        ASSERT_FALSE(fixed.exit_code.has_value());
        EXPECT_EQ(fixed.rgb, general.rgb) << c.name;
    }
}

// libjpeg-turbo neither writes nor reads factors that do not divide each other, so this case
// comes from the test's own baseline writer. Its reference: libjpeg-turbo's decoding of each
// plane written alone (the same coefficients), the program's repetition for these factors
// (each chroma sample serves two pixels: 12 of the 16 samples across a 24-pixel MCU) and
// libjpeg-turbo's colour conversion.
TEST(GeneralOracle, ThreeByOneLuminanceWithTwoByOneChroma) {
    const int width = 61, height = 21;
    const auto picture = test_support::test_pattern(width, height, 3, 5);
    std::vector<test_support::Plane> planes;
    std::vector<DecodedImage> decoded;
    for (int c = 0; c < 3; ++c) {
        planes.push_back(test_support::plane_from_picture(picture, width, height, 3, c, c == 0 ? 3 : 2, 1, 3, 1));
        test_support::Plane alone = planes.back();
        alone.h_samp = alone.v_samp = 1;
        decoded.push_back(decode_jpeg_reference(test_support::write_baseline_jpeg(alone.width, alone.height, {alone})));
    }
    DecodedImage reference{width, height, 3, {}};
    std::vector<uint8_t> ycc;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int chroma_x = 16 * (x / 24) + x % 24 / 2;
            const uint8_t pixel[3] = {decoded[0].pixels[y * planes[0].width + x],
                                      decoded[1].pixels[y * planes[1].width + chroma_x],
                                      decoded[2].pixels[y * planes[2].width + chroma_x]};
            uint8_t rgb[3];
            test_support::reference_ycc_to_rgb(pixel[0], pixel[1], pixel[2], rgb);
            reference.pixels.insert(reference.pixels.end(), rgb, rgb + 3);
            ycc.insert(ycc.end(), pixel, pixel + 3);
        }
    const std::string jpeg = test_support::write_baseline_jpeg(width, height, planes);
    expect_close("general 3x1 chroma 2x1 61x21", decode_with_core(jpeg), reference, ycc);
    expect_close("mono general 3x1 chroma 2x1 61x21", decode_with_core(jpeg, CoreConversion::monochrome), decoded[0]);
}

// Real files written by other encoders and cameras: the sequential Huffman ones with one scan
// holding one component or three, which the reference decodes without complaint.
TEST(SharedImages, CloseToTheReference) {
    const std::string folder = test_support::shared_test_images();
    if (folder.empty()) GTEST_SKIP() << "no shared test images";
    std::ifstream manifest(folder + "/MANIFEST.tsv");
    std::string line;
    std::getline(manifest, line);
    int checked = 0;
    while (std::getline(manifest, line)) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
        if (f.size() < 11) continue;
        const std::string& notes = f[10];
        auto has = [&](const char* tag) { return notes.find(tag) != std::string::npos; };
        const bool wanted = (f[4] == "SOF0" || f[4] == "SOF1") && (f[7] == "1" || f[7] == "3") &&
                            has("in-scope-type") && has("djpeg-ok");
        const bool beyond = has("multi-scan") || has("non-interleaved") || has("grey-sampling") || has("no-dht") ||
                            has("adobe") || has("dnl") || has("rst-mismatch") || has("truncated") || has("corrupt");
        if (!wanted || beyond) continue;
        const std::string jpeg = test_support::read_file(folder + "/" + f[0]);
        expect_colour_close(f[0] + " " + f[8], jpeg);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
