// The sample pictures made at build time are the JPEGs the quick start promises.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/libjpeg_codec.h"
#include "support/test_machine.h"

namespace {

std::string sample(const std::string& name) {
    return test_support::read_file((std::filesystem::path(MIRUPIX_BINARY).parent_path() / "samples" / name).string());
}

// The frame header's components with their sampling factors, and whether a DRI segment is there.
struct Layout {
    int width = 0, height = 0, components = 0;
    int luma_sampling = 0;  // h << 4 | v of the first component
    bool restart_markers = false;
};

Layout layout_of(const std::string& jpeg) {
    Layout layout;
    for (size_t at = 2; at + 4 <= jpeg.size();) {
        auto marker = static_cast<uint8_t>(jpeg[at + 1]);
        size_t length = static_cast<uint8_t>(jpeg[at + 2]) << 8 | static_cast<uint8_t>(jpeg[at + 3]);
        if (marker == 0xC0 || marker == 0xC1) {
            layout.height = static_cast<uint8_t>(jpeg[at + 5]) << 8 | static_cast<uint8_t>(jpeg[at + 6]);
            layout.width = static_cast<uint8_t>(jpeg[at + 7]) << 8 | static_cast<uint8_t>(jpeg[at + 8]);
            layout.components = static_cast<uint8_t>(jpeg[at + 9]);
            layout.luma_sampling = static_cast<uint8_t>(jpeg[at + 11]);
        }
        if (marker == 0xDD) layout.restart_markers = true;
        if (marker == 0xDA) break;
        at += 2 + length;
    }
    return layout;
}

TEST(MakeSamples, MakesTheFourSamplePictures) {
    struct Case {
        const char* name;
        int width, height, components, luma_sampling;
        bool restart_markers;
    };
    const Case cases[] = {
        {"chart.jpg", 1280, 960, 3, 0x22, false},
        {"grey.jpg", 1024, 768, 1, 0x11, false},
        {"restart.jpg", 960, 720, 3, 0x11, true},
        {"tall.jpg", 800, 3000, 3, 0x21, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string jpeg = sample(c.name);
        ASSERT_GT(jpeg.size(), 1000u);
        Layout layout = layout_of(jpeg);
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.height, c.height);
        EXPECT_EQ(layout.components, c.components);
        EXPECT_EQ(layout.luma_sampling, c.luma_sampling);
        EXPECT_EQ(layout.restart_markers, c.restart_markers);
        auto decoded = test_support::decode_jpeg_reference(jpeg);
        EXPECT_EQ(decoded.width, c.width);
        EXPECT_EQ(decoded.height, c.height);
    }
}

TEST(MakeSamples, TheChartIsColourful) {
    auto chart = test_support::decode_jpeg_reference(sample("chart.jpg"));
    ASSERT_EQ(chart.width, 1280);
    // The colour bars across the top: white, yellow, cyan, green, magenta, red, blue, black.
    const uint8_t bars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
    for (int bar = 0; bar < 8; ++bar) {
        const uint8_t* pixel = &chart.pixels[(100 * 1280 + bar * 160 + 100) * 3];
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(pixel[c], bars[bar][c], 12) << "bar " << bar << " channel " << c;
    }
}

}  // namespace
