// Whole runs of the program on encoder-made pictures over the simulated machine, and the
// pictures the tests compute to compare the frame with. No board protocol fault is allowed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/board_clean.h"
#include "support/core_image_decoder.h"
#include "support/libjpeg_codec.h"
#include "support/photo.h"
#include "support/picture.h"
#include "support/test_machine.h"

namespace test_support {

inline Picture core_picture(const std::string& jpeg, CoreConversion conversion = CoreConversion::colour) {
    auto decoded = decode_with_core(jpeg, conversion);
    EXPECT_FALSE(decoded.exit_code.has_value()) << decoded.output;
    return {decoded.width, decoded.height, decoded.rgb};
}

class PictureRuns : public ::testing::Test {
protected:
    void TearDown() override { expect_no_violation(); }
    void expect_no_violation() {
        test_support::expect_board_clean(t->machine.board);
    }

    // A run on a fresh machine: the picture as PIC.jpg, the options, then its name; the keys of
    // the script, if any, for the Viewer.
    int run(const std::string& jpeg, std::vector<std::string> options, const std::string& keys = "") {
        expect_no_violation();
        t = std::make_unique<TestMachine>();
        t->add_file("PIC.jpg", jpeg);
        std::string error;
        EXPECT_TRUE(keys.empty() || t->machine.key_script.load(keys, error)) << error;
        options.push_back("PIC");
        return t->run(options);
    }
    Rgb frame(int x, int line) const { return frame_pixel(t->machine.board, x, line); }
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
