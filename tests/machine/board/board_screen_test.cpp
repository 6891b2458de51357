#include <vector>

#include "support/board_fixture.h"

using namespace board;
using Device = machine::BoardDevice;

namespace {

class BoardScreenTest : public test_support::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        init();
        // Every frame pixel tells where it is.
        uint8_t* frame = m.board.frame_pixels();
        for (uint32_t y = 0; y < 808; ++y)
            for (uint32_t x = 0; x < 640; ++x) {
                uint8_t* p = frame + (y * 640 + x) * 3;
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(y);
                p[2] = static_cast<uint8_t>(x >> 8 | (y >> 8) << 4 | 0x80);
            }
    }
    std::vector<uint8_t> screen() const {
        std::vector<uint8_t> rgb(Device::SCREEN_WIDTH * Device::SCREEN_HEIGHT * 3, 0x11);
        m.board.compose_screen(rgb.data());
        return rgb;
    }
    static const uint8_t* at(const std::vector<uint8_t>& rgb, int x, int y) {
        return &rgb[static_cast<size_t>(y * Device::SCREEN_WIDTH + x) * 3];
    }
};

TEST_F(BoardScreenTest, DisplayModeZeroShowsThePcScreen) {
    ASSERT_EQ(set_display_mode(0), BOARD_OK);
    std::vector<uint8_t> rgb = screen();
    EXPECT_EQ(std::count(rgb.begin(), rgb.end(), 0), static_cast<long>(rgb.size()));
}

TEST_F(BoardScreenTest, EachZoomWithAWrappedOrigin) {
    ASSERT_EQ(set_display_mode(1), BOARD_OK);
    ASSERT_EQ(set_display_rect(10, 20, 629, 389), BOARD_OK);
    ASSERT_EQ(set_origin(600, 790), BOARD_OK);
    for (int16_t zoom : {int16_t{-4}, int16_t{-2}, int16_t{1}, int16_t{2}, int16_t{4}, int16_t{8}}) {
        ASSERT_EQ(set_zoom(zoom, zoom), BOARD_OK);
        std::vector<uint8_t> rgb = screen();
        auto frame_of = [zoom](int origin, int offset, int size) {
            int step = zoom > 0 ? offset / zoom : offset * -zoom;
            return (origin + step) % size;
        };
        for (int y = 0; y < Device::SCREEN_HEIGHT; y += 3) {
            for (int x = 0; x < Device::SCREEN_WIDTH; x += 7) {
                const uint8_t* p = at(rgb, x, y);
                if (x < 10 || x > 629 || y < 20 || y > 389) {
                    ASSERT_EQ(p[0] | p[1] | p[2], 0) << x << "," << y;
                    continue;
                }
                int fx = frame_of(600, x - 10, 640);
                int fy = frame_of(790, y - 20, 808);
                ASSERT_EQ(p[0], static_cast<uint8_t>(fx)) << "zoom " << zoom << " at " << x << "," << y;
                ASSERT_EQ(p[1], static_cast<uint8_t>(fy)) << "zoom " << zoom << " at " << x << "," << y;
                ASSERT_EQ(p[2], (fx >> 8 | (fy >> 8) << 4 | 0x80)) << "zoom " << zoom << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(BoardScreenTest, CursorShowsOnlyWithAnAttribute) {
    ASSERT_EQ(set_display_mode(1), BOARD_OK);
    ASSERT_EQ(set_cursor_position(100, 50), BOARD_OK);
    ASSERT_EQ(select_cursor(0, 0), BOARD_OK);
    std::vector<uint8_t> plain = screen();
    EXPECT_EQ(at(plain, 100, 50)[0], 100);
    ASSERT_EQ(select_cursor(0, 1), BOARD_OK);
    std::vector<uint8_t> with_cursor = screen();
    EXPECT_EQ(at(with_cursor, 100, 50)[0], 0);    // the tip: outline, black
    EXPECT_EQ(at(with_cursor, 101, 52)[0], 255);  // row 2 "o#o": inside, white
    EXPECT_EQ(at(with_cursor, 102, 50)[0], 102);  // beside the tip: the picture
    EXPECT_EQ(at(with_cursor, 100, 69)[0], 100);  // below the arrow
}

}  // namespace
