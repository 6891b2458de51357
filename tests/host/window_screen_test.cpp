// The window shows the monitor's whole screen: the listing over the picture while the text display
// is on, the picture alone after it went off.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "host/window_front_end.h"
#include "machine/screen_composer.h"
#include "support/libjpeg_codec.h"
#include "support/test_machine.h"
#include "support/xvfb.h"

namespace {

constexpr int W = 640;
constexpr int H = 400;

std::vector<uint8_t> doubled(const std::vector<uint8_t>& screen) {
    std::vector<uint8_t> out(screen.size() * 4);
    for (int y = 0; y < H * 2; ++y)
        for (int x = 0; x < W * 2; ++x) std::memcpy(&out[(y * W * 2 + x) * 3], &screen[((y / 2) * W + x / 2) * 3], 3);
    return out;
}

// Passes the program's calls on to the window and, the first time the picture is up with the text
// display on and the first time it is off, reads back what the window shows.
struct ScreenWatch final : machine::FrontEnd {
    explicit ScreenWatch(host::WindowFrontEnd& w) : window(w) {}
    struct Moment {
        std::vector<uint8_t> shown;    // the window's pixels
        std::vector<uint8_t> monitor;  // the monitor's screen then
        std::vector<uint8_t> picture;  // the board's picture alone
    };
    host::WindowFrontEnd& window;
    Moment text_on, text_off;

    void poll(machine::Machine& m) override {
        window.poll(m);
        if (m.board.display().display_mode == 0) return;  // the picture is not up yet
        Moment& moment = m.display.text_on ? text_on : text_off;
        if (!moment.shown.empty()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // past the redraw interval
        window.poll(m);
        moment.shown = window.read_back();
        moment.monitor.resize(W * H * 3);
        machine::compose_screen(m, moment.monitor.data());
        moment.picture.resize(W * H * 3);
        m.board.compose_screen(moment.picture.data());
    }
    void wait_for_key(machine::Machine& m) override { window.wait_for_key(m); }
};

TEST(WindowScreen, ShowsTheListingOverThePictureThenThePictureAlone) {
    if (test_support::start_xvfb().empty()) GTEST_SKIP() << "Xvfb is not installed: no window tests";
    test_support::TestMachine drive;
    test_support::EncodeOptions options;
    options.width = 640;
    options.height = 400;
    drive.add_file("PIC.JPG", test_support::encode_jpeg(options, test_support::test_pattern(640, 400, 3)));
    std::string error;
    ASSERT_TRUE(drive.machine.key_script.load("esc", error)) << error;
    host::HostSettings settings;
    settings.scale = 2;
    auto window = host::WindowFrontEnd::open(settings, error);
    ASSERT_NE(window, nullptr) << error;
    ScreenWatch watch(*window);
    drive.machine.front_end = &watch;
    EXPECT_EQ(drive.run({"PIC.JPG"}), 0);
    drive.machine.front_end = nullptr;

    // While the first lines are drawn: the listing's glyphs, white, over the picture.
    const ScreenWatch::Moment& on = watch.text_on;
    ASSERT_FALSE(on.shown.empty()) << "the picture was never up with the text display on";
    EXPECT_TRUE(on.shown == doubled(on.monitor));
    size_t glyph_dots = 0;
    for (size_t i = 0; i < on.monitor.size(); i += 3) {
        if (std::memcmp(&on.monitor[i], &on.picture[i], 3) == 0) continue;
        ASSERT_EQ(on.monitor[i] & on.monitor[i + 1] & on.monitor[i + 2], 255) << "a dot of a glyph is white";
        ASSERT_LT(i / 3 / W, 16u * 3) << "the listing has three lines";
        ++glyph_dots;
    }
    EXPECT_GT(glyph_dots, 500u) << "\"JPEG Viewer for Chromaplane ...\" and the file's name and size";

    // From line 192 on the text display is off: the clean picture.
    const ScreenWatch::Moment& off = watch.text_off;
    ASSERT_FALSE(off.shown.empty()) << "the text display never went off";
    EXPECT_TRUE(off.monitor == off.picture);
    EXPECT_TRUE(off.shown == doubled(off.picture));
}

}  // namespace
