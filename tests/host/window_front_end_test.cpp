#include "host/window_front_end.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "support/xvfb.h"

namespace {

constexpr int W = 640;
constexpr int H = 400;

// Every pixel different from its neighbours, so that a shifted or mis-scaled copy shows.
std::vector<uint8_t> busy_screen() {
    std::vector<uint8_t> screen(W * H * 3);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t* pixel = &screen[(y * W + x) * 3];
            pixel[0] = static_cast<uint8_t>(x * 7 + y);
            pixel[1] = static_cast<uint8_t>(y * 5 + x / 3);
            pixel[2] = static_cast<uint8_t>((x ^ y) * 3);
        }
    return screen;
}

std::vector<uint8_t> scaled(const std::vector<uint8_t>& screen, int scale) {
    std::vector<uint8_t> out(screen.size() * scale * scale);
    for (int y = 0; y < H * scale; ++y)
        for (int x = 0; x < W * scale; ++x)
            std::memcpy(&out[(y * W * scale + x) * 3], &screen[((y / scale) * W + x / scale) * 3], 3);
    return out;
}

class WindowFrontEndTest : public testing::Test {
protected:
    void SetUp() override {
        if (test_support::start_xvfb().empty()) GTEST_SKIP() << "Xvfb is not installed: no window tests";
    }
    std::unique_ptr<host::WindowFrontEnd> open(int scale) {
        std::string error;
        auto window = host::WindowFrontEnd::open(scale, error);
        EXPECT_NE(window, nullptr) << error;
        return window;
    }
};

TEST_F(WindowFrontEndTest, ShowsTheScreenScaledByWholePixels) {
    std::vector<uint8_t> screen = busy_screen();
    for (int scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        auto window = open(scale);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->scale(), scale);
        window->show(screen.data());
        EXPECT_TRUE(window->read_back() == scaled(screen, scale));
    }
}

TEST_F(WindowFrontEndTest, TakesTheLargestScaleThatFitsTheDesktop) {
    // The test server's screen is 1920 x 1000: three times across, but only two times down.
    auto window = open(0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->scale(), 2);
}

TEST_F(WindowFrontEndTest, ShowsTheComposedScreenOfTheMachine) {
    machine::Machine machine;
    std::vector<uint8_t> composed(W * H * 3);
    machine.board.compose_screen(composed.data());
    auto window = open(2);
    ASSERT_NE(window, nullptr);
    std::vector<uint8_t> other = busy_screen();
    window->show(other.data());
    // The next poll after the redraw interval shows the machine's screen again.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    window->poll(machine);
    EXPECT_TRUE(window->read_back() == scaled(composed, 2));
}

}  // namespace
