// Whole runs of the program on encoder-made pictures over the simulated machine, and the
// pictures the tests compute to compare the frame with. No board protocol fault is allowed.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "support/core_image_decoder.h"
#include "support/libjpeg_codec.h"
#include "support/photo.h"
#include "support/test_machine.h"

namespace test_support {

using Rgb = std::array<uint8_t, 3>;

// A picture of width x height RGB pixels, as the tests compute what the frame should hold.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return &rgb[3 * (static_cast<size_t>(y) * width + x)]; }
};

inline Picture core_picture(const std::string& jpeg, CoreConversion conversion = CoreConversion::colour) {
    auto decoded = decode_with_core(jpeg, conversion);
    EXPECT_FALSE(decoded.exit_code.has_value()) << decoded.output;
    return {decoded.width, decoded.height, decoded.rgb};
}

class PictureRuns : public ::testing::Test {
protected:
    void TearDown() override { expect_no_violation(); }
    void expect_no_violation() {
        EXPECT_EQ(t->machine.board.violation_count(), 0u) << t->machine.board.violation_list();
    }

    // A run on a fresh machine: the picture as PIC.jpg, the options, then its name.
    int run(const std::string& jpeg, std::vector<std::string> options) {
        expect_no_violation();
        t = std::make_unique<TestMachine>();
        t->add_file("PIC.jpg", jpeg);
        options.push_back("PIC");
        return t->run(options);
    }
    Rgb frame(int x, int line) const {
        const auto& display = t->machine.board.display();
        const uint8_t* p = t->machine.board.frame_pixels() + 3 * (static_cast<size_t>(line) * display.frame_width + x);
        return {p[0], p[1], p[2]};
    }
    // The picture's first `width` columns from column `first` against frame lines `top` onwards.
    void expect_frame_holds(const Picture& p, int top = 0, int first = 0, int width = -1) {
        if (width < 0) width = p.width;
        int wrong = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t* want = p.at(first + x, y);
                if (frame(x, (top + y) % t->machine.board.display().frame_lines) != Rgb{want[0], want[1], want[2]} &&
                    wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << ", " << y;
            }
        EXPECT_EQ(wrong, 0);
    }

    std::unique_ptr<TestMachine> t = std::make_unique<TestMachine>();
};

}  // namespace test_support
