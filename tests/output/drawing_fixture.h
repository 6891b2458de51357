// The output stage on its own over the simulated board: the display set up for an image of a
// given size and mode, band rows the test fills, the frame read back, and no protocol
// violation allowed at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "output/display_setup.h"
#include "services/decoder_state.h"
#include "support/board_clean.h"
#include "support/picture.h"
#include "support/program_session.h"
#include "support/test_machine.h"

namespace test_support {

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        session_.emplace(t);
        auto& s = jpeg::state;
        s.key_wait = 0;
        s.info_level = 1;
        s.clear_mode = 2;
        s.max_frame_width = 1280;
    }
    void TearDown() override {
        test_support::expect_board_clean(t.machine.board);
        session_.reset();
    }

    // The image's size and MCU, the display set up for it; band rows of the image width
    // rounded up to whole MCUs, zero-filled.
    void set_up(int16_t width, int16_t height, int16_t mode, int16_t hmax = 1, int16_t vmax = 1) {
        auto& s = jpeg::state;
        s.image_width = width;
        s.image_height = height;
        s.output_mode = mode;
        s.max_h_samp = hmax;
        s.max_v_samp = vmax;
        ASSERT_FALSE(session_->call(board::setup_display).has_value()) << session_->output();
        take_band_rows();
    }
    // Band rows for the current image (a further image of a multi-image file may differ).
    void take_band_rows() {
        const int mcu = 8 * jpeg::state.max_h_samp;
        const size_t bytes = static_cast<size_t>((jpeg::state.image_width + mcu - 1) / mcu * mcu * 3);
        rows_.assign(static_cast<size_t>(8 * jpeg::state.max_v_samp), std::vector<uint8_t>(bytes, 0));
        for (size_t r = 0; r < rows_.size(); ++r) jpeg::state.band_rows[r] = rows_[r].data();
    }
    void set_pixel(int row, int x, Rgb rgb) {
        for (int c = 0; c < 3; ++c) rows_[static_cast<size_t>(row)][static_cast<size_t>(3 * x + c)] = rgb[c];
    }
    void fill_row(int row, Rgb rgb) {
        for (int x = 0; 3 * x < static_cast<int>(rows_[static_cast<size_t>(row)].size()); ++x) set_pixel(row, x, rgb);
    }
    Rgb frame(int x, int line) const { return test_support::frame_pixel(t.machine.board, x, line); }
    uint16_t origin_line() const { return t.machine.board.display().origin_y; }

    TestMachine t;

private:
    std::optional<ProgramSession> session_;
    std::vector<std::vector<uint8_t>> rows_;
};

inline Rgb grey(uint8_t v) { return {v, v, v}; }

}  // namespace test_support
