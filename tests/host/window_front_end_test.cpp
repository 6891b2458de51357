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

// The screen at a whole scale, centred in a window of width x height (by default just its
// size) on black.
std::vector<uint8_t> scaled(const std::vector<uint8_t>& screen, int scale, int width = 0, int height = 0) {
    if (width == 0) width = W * scale;
    if (height == 0) height = H * scale;
    const int left = (width - W * scale) / 2;
    const int top = (height - H * scale) / 2;
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < H * scale; ++y)
        for (int x = 0; x < W * scale; ++x)
            std::memcpy(&out[((top + y) * width + left + x) * 3], &screen[((y / scale) * W + x / scale) * 3], 3);
    return out;
}

class WindowFrontEndTest : public testing::Test {
protected:
    void SetUp() override {
        if (test_support::start_xvfb().empty()) GTEST_SKIP() << "Xvfb is not installed: no window tests";
    }
    std::unique_ptr<host::WindowFrontEnd> open(int scale) {
        host::HostSettings settings;
        settings.scale = scale;
        return open(settings);
    }
    std::unique_ptr<host::WindowFrontEnd> open(const host::HostSettings& settings) {
        std::string error;
        auto window = host::WindowFrontEnd::open(settings, error);
        EXPECT_NE(window, nullptr) << error;
        return window;
    }
};

TEST_F(WindowFrontEndTest, ShowsTheScreenScaledByWholePixels) {
    std::vector<uint8_t> screen = busy_screen();
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        auto window = open(scale);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->scale(), scale);
        window->show(screen.data());
        EXPECT_TRUE(window->read_back() == scaled(screen, scale));
    }
}

TEST(WindowFrontEnd, WithoutADisplayServerThereIsNoWindow) {
    std::string display = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
    std::string wayland = std::getenv("WAYLAND_DISPLAY") != nullptr ? std::getenv("WAYLAND_DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::string error;
    EXPECT_EQ(host::WindowFrontEnd::open({}, error), nullptr);
    EXPECT_NE(error, "");
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
}

TEST_F(WindowFrontEndTest, TakesTheLargestScaleThatFitsTheDesktop) {
    // The test server's screen is 1920 x 1000: three times across, but only two times down. A
    // factor asked for beyond that would put the window off the screen.
    for (int asked : {0, 3, 9}) {
        SCOPED_TRACE(asked);
        auto window = open(asked);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->scale(), 2);
        EXPECT_EQ(window->size().width, 1280);
        EXPECT_EQ(window->size().height, 800);
    }
    // Filled, as large as the desktop holds it; in the monitor's 4:3, two factors of 640 x 480.
    host::HostSettings filled;
    filled.fill = true;
    auto window = open(filled);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size().width, 1600);
    EXPECT_EQ(window->size().height, 1000);
    window.reset();
    host::HostSettings crt;
    crt.aspect = host::Aspect::crt;
    window = open(crt);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size().width, 1280);
    EXPECT_EQ(window->size().height, 960);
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

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

#include "machine/screen_composer.h"
#include "support/libjpeg_codec.h"
#include "support/test_machine.h"

namespace {

void push_key(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

TEST_F(WindowFrontEndTest, KeysOfTheWindowReachTheKeyboard) {
    auto window = open(1);
    ASSERT_NE(window, nullptr);
    machine::Machine machine;
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        uint16_t mod;
        std::vector<uint8_t> codes;  // what the key sends at power-on
    };
    const Case cases[] = {
        {SDL_SCANCODE_UP, SDLK_UP, 0, {0x0B}},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, 0, {0x0A}},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, 0, {0x08}},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, {0x0C}},
        {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0, {0x12}},
        {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, {0x03}},
        {SDL_SCANCODE_HOME, SDLK_HOME, 0, {0x1A}},
        {SDL_SCANCODE_INSERT, SDLK_INSERT, 0, {0x10}},
        {SDL_SCANCODE_DELETE, SDLK_DELETE, 0, {0x7F}},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, 0, {' '}},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, 0, {0x0D}},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, {0x0D}},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, {0x1B}},
        {SDL_SCANCODE_8, SDLK_8, 0, {'8'}},
        {SDL_SCANCODE_KP_4, SDLK_KP_4, 0, {'4'}},
        {SDL_SCANCODE_KP_0, SDLK_KP_0, 0, {'0'}},
        {SDL_SCANCODE_Q, SDLK_q, 0, {'q'}},
        {SDL_SCANCODE_Q, SDLK_q, KMOD_LSHIFT, {'Q'}},
        {SDL_SCANCODE_F1, SDLK_F1, 0, {}},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        push_key(c.scancode, c.sym, c.mod);
        window->poll(machine);
        std::vector<uint8_t> codes;
        while (machine.keyboard.console_key_waiting()) codes.push_back(machine.keyboard.console_read_char());
        EXPECT_EQ(codes, c.codes);
    }
}

// While the Viewer waits, and while the program reads its file (a long one without a start of
// image is read for seconds without a console call).
TEST_F(WindowFrontEndTest, ClosingTheWindowIsTheBreakKey) {
    auto window = open(1);
    ASSERT_NE(window, nullptr);
    for (bool reading : {false, true}) {
        machine::Machine machine;
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
        if (reading)
            window->file_read(machine);
        else
            window->wait_for_key(machine);
        EXPECT_TRUE(machine.break_pending) << (reading ? "at a file read" : "at a key wait");
    }
}

TEST_F(WindowFrontEndTest, AWholeRunInTheWindowWithAKeyScript) {
    test_support::TestMachine drive;
    test_support::EncodeOptions options;
    options.width = 320;
    options.height = 240;
    drive.add_file("PIC.JPG", test_support::encode_jpeg(options, test_support::test_pattern(320, 240, 3)));
    drive.add_file("keys.txt", "rollup home up:3 space");
    std::string command = "cd '" + drive.directory + "' && '" + MIRUPIX_BINARY +
                          "' --display=window --scale=1 --keys=keys.txt -i2 PIC.JPG > out.txt 2> err.txt";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << test_support::read_file(drive.directory + "/err.txt");
    EXPECT_NE(test_support::read_file(drive.directory + "/out.txt").find("PIC.JPG"), std::string::npos);
    EXPECT_EQ(test_support::read_file(drive.directory + "/err.txt"), "");
}

TEST_F(WindowFrontEndTest, TheComplaintsOfTheLibrariesUnderSdlStayOffTheTerminal) {
    // Wayland asked for without its run-time directory: libwayland complains on standard error.
    test_support::TestMachine drive;
    std::string command = "cd '" + drive.directory + "' && env -u XDG_RUNTIME_DIR SDL_VIDEODRIVER=wayland '" +
                          MIRUPIX_BINARY + "' --display=window X.JPG > out.txt 2> err.txt";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::string error = test_support::read_file(drive.directory + "/err.txt");
    EXPECT_EQ(error.rfind("mirupix: --display=window: no window can be opened", 0), 0u) << error;
    EXPECT_EQ(error.find("XDG_RUNTIME_DIR"), std::string::npos) << error;
}

}  // namespace

namespace {

TEST_F(WindowFrontEndTest, AfterAWholeRunTheWindowShowsTheComposedScreenScaled) {
    test_support::TestMachine drive;
    // The quick start's picture with restart markers, made at build time.
    std::string picture = test_support::read_file(
        (std::filesystem::path(MIRUPIX_BINARY).parent_path() / "samples" / "restart.jpg").string());
    ASSERT_FALSE(picture.empty());
    drive.add_file("PIC.JPG", picture);
    std::string error;
    ASSERT_TRUE(drive.machine.key_script.load("esc", error)) << error;  // ESC leaves the picture up
    auto window = open(2);
    ASSERT_NE(window, nullptr);
    drive.machine.front_end = window.get();
    // Its markers listed: at the end the text display is on again, the listing over the picture.
    EXPECT_EQ(drive.run({"-i2", "PIC.JPG"}), 0);
    // The next poll after the redraw interval shows the screen the run left.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    window->poll(drive.machine);
    drive.machine.front_end = nullptr;
    std::vector<uint8_t> composed(W * H * 3);
    machine::compose_screen(drive.machine, composed.data());
    std::vector<uint8_t> board_picture(W * H * 3);
    drive.machine.board.compose_screen(board_picture.data());
    EXPECT_FALSE(composed == board_picture) << "the listing is over the picture";
    std::vector<uint8_t> shown = window->read_back();
    EXPECT_TRUE(shown == scaled(composed, 2));
    if (const char* path = std::getenv("MIRUPIX_WINDOW_SCREENSHOT")) {
        // For the README: what the window shows, written where the caller asks.
        std::FILE* out = std::fopen(path, "wb");
        ASSERT_NE(out, nullptr);
        std::fprintf(out, "P6\n%d %d\n255\n", W * 2, H * 2);
        std::fwrite(shown.data(), 1, shown.size(), out);
        std::fclose(out);
    }
}

}  // namespace

#include "board/board_driver.h"
#include "support/program_on_machine.h"

namespace {

bool have_xdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

// What xdotool prints for these arguments.
std::string xdotool(const std::string& arguments) {
    return test_support::command_output("LC_ALL=C.UTF-8 xdotool " + arguments + " 2>/dev/null");
}

// A machine whose board shows a busy picture in its extended mode.
void show_busy_picture(machine::Machine& m) {
    test_support::ProgramOnMachine::Scope on_machine(m);
    ASSERT_EQ(board::init_board(-1), board::BOARD_OK);
    ASSERT_EQ(board::set_display_mode(1), board::BOARD_OK);
    std::vector<uint8_t> picture = busy_screen();
    for (int y = 0; y < H; ++y) ASSERT_EQ(board::write_rect(&picture[y * W * 3], 0, static_cast<int16_t>(y), W, 1, board::PIXEL_FORMAT_24), board::BOARD_OK);
}

// The monitor's screen of a machine whose board shows the busy picture.
std::vector<uint8_t> composed_busy_picture(machine::Machine& m) {
    show_busy_picture(m);
    std::vector<uint8_t> composed(W * H * 3);
    m.board.compose_screen(composed.data());
    return composed;
}

// Lets the window follow its events until it has this size (up to five seconds).
bool wait_for_size(host::WindowFrontEnd& window, machine::Machine& m, int width, int height) {
    for (int i = 0; i < 500; ++i) {
        window.poll(m);
        if (window.size().width == width && window.size().height == height) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The screen in a rectangle of the window by nearest neighbour: the source pixel of shown pixel x
// is x * 640 / width, and likewise down.
std::vector<uint8_t> resampled(const std::vector<uint8_t>& screen, const host::Placement& at, int width, int height) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < at.height; ++y)
        for (int x = 0; x < at.width; ++x)
            std::memcpy(&out[((at.top + y) * width + at.left + x) * 3],
                        &screen[((y * H / at.height) * W + x * W / at.width) * 3], 3);
    return out;
}

TEST_F(WindowFrontEndTest, FilledOrInTheMonitorsShapeTheScreenKeepsSharpPixels) {
    if (!have_xdotool()) GTEST_SKIP() << "xdotool is not installed";
    machine::Machine m;
    const std::vector<uint8_t> composed = composed_busy_picture(m);
    struct Case {
        bool fill;
        host::Aspect aspect;
        int width, height;
        host::Placement at;
    };
    const Case cases[] = {
        {true, host::Aspect::square, 1000, 700, {0, 37, 1000, 625}},
        {true, host::Aspect::crt, 1000, 700, {33, 0, 933, 700}},
        {false, host::Aspect::crt, 1400, 1000, {60, 20, 1280, 960}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << (c.fill ? " fill" : ""));
        host::HostSettings settings;
        settings.scale = 1;
        settings.fill = c.fill;
        settings.aspect = c.aspect;
        auto window = open(settings);
        ASSERT_NE(window, nullptr);
        xdotool("search --class mirupix windowsize " + std::to_string(c.width) + " " + std::to_string(c.height));
        ASSERT_TRUE(wait_for_size(*window, m, c.width, c.height));
        window->poll(m);
        EXPECT_TRUE(window->read_back() == resampled(composed, c.at, c.width, c.height));
    }
}

TEST_F(WindowFrontEndTest, ResizedTheScreenKeepsTheLargestWholeScaleCentredOnBlack) {
    if (!have_xdotool()) GTEST_SKIP() << "xdotool is not installed";
    machine::Machine m;
    const std::vector<uint8_t> composed = composed_busy_picture(m);
    auto window = open(1);
    ASSERT_NE(window, nullptr);
    window->poll(m);
    struct Case {
        int width, height, scale;
    };
    for (const Case& c : {Case{1500, 900, 2}, Case{1919, 999, 2}, Case{700, 1000, 1}, Case{640, 400, 1}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        xdotool("search --class mirupix windowsize " + std::to_string(c.width) + " " + std::to_string(c.height));
        ASSERT_TRUE(wait_for_size(*window, m, c.width, c.height));
        EXPECT_EQ(window->scale(), c.scale);
        EXPECT_TRUE(window->read_back() == scaled(composed, c.scale, c.width, c.height));
    }
}

// The one window open (the tests open one at a time).
SDL_Window* open_window() {
    for (Uint32 id = 1; id < 10000; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    return nullptr;
}

TEST_F(WindowFrontEndTest, F11TogglesFullScreen) {
    machine::Machine m;
    auto window = open(1);
    ASSERT_NE(window, nullptr);
    SDL_Window* sdl_window = open_window();
    ASSERT_NE(sdl_window, nullptr);
    // Without a window manager the server does not resize it: the request is what is checked.
    for (bool full : {true, false}) {
        push_key(SDL_SCANCODE_F11, SDLK_F11);
        window->poll(m);
        EXPECT_EQ((SDL_GetWindowFlags(sdl_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP, full);
    }
    EXPECT_FALSE(m.keyboard.console_key_waiting()) << "F11 is the window's, not the program's";
}

TEST_F(WindowFrontEndTest, CtrlCIsTheBreakKeyNotTheLetter) {
    for (int ctrl : {int{KMOD_LCTRL}, int{KMOD_RCTRL}, KMOD_LCTRL | KMOD_LSHIFT}) {
        SCOPED_TRACE(ctrl);
        auto window = open(1);
        ASSERT_NE(window, nullptr);
        machine::Machine machine;
        push_key(SDL_SCANCODE_C, SDLK_c, static_cast<uint16_t>(ctrl));
        window->wait_for_key(machine);
        EXPECT_TRUE(machine.break_pending);
        EXPECT_FALSE(machine.keyboard.console_key_waiting());
        // Nothing is held after a run the person broke off.
        window->show_last_screen(machine, 2);
        EXPECT_EQ(xdotool("search --class mirupix getwindowname"), "MIRUPIX");
    }
}

// After a run that ends on a message, with no key wait of its own: the monitor's screen, the
// title saying so, and keys typed ahead that the program never read do not end the hold.
TEST_F(WindowFrontEndTest, TheLastScreenIsHeldUntilAKeyOrTheDelay) {
    if (!have_xdotool()) GTEST_SKIP() << "xdotool is not installed";
    test_support::TestMachine drive;
    std::string picture = test_support::encode_jpeg({.width = 64, .height = 48}, test_support::test_pattern(64, 48, 3));
    drive.add_file("CUT.JPG", picture.substr(0, picture.size() / 2));
    auto window = open(1);
    ASSERT_NE(window, nullptr);
    drive.machine.front_end = window.get();
    EXPECT_EQ(drive.run({"CUT.JPG"}), 3);
    std::vector<uint8_t> composed(W * H * 3);
    machine::compose_screen(drive.machine, composed.data());

    drive.machine.keyboard.key_down(machine::HostKey::character, ' ');  // typed ahead
    drive.machine.key_delay = std::chrono::milliseconds(300);
    auto start = std::chrono::steady_clock::now();
    window->show_last_screen(drive.machine, 3);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(xdotool("search --class mirupix getwindowname"), "MIRUPIX — ended (exit 3) — any key closes");
    EXPECT_TRUE(window->read_back() == scaled(composed, 1)) << "the message over the black screen";

    drive.machine.key_delay = {};
    push_key(SDL_SCANCODE_Q, SDLK_q);
    window->show_last_screen(drive.machine, 3);  // returns: the test goes on
    drive.machine.front_end = nullptr;
}

TEST_F(WindowFrontEndTest, TheTitleNamesTheFileBeingShown) {
    if (!have_xdotool()) GTEST_SKIP() << "xdotool is not installed";
    test_support::TestMachine drive;
    test_support::EncodeOptions options;
    options.width = 64;
    options.height = 48;
    drive.add_file("PHOTO/夏の海.jpg", test_support::encode_jpeg(options, test_support::test_pattern(64, 48, 3)));
    std::string error;
    ASSERT_TRUE(drive.machine.key_script.load("space", error)) << error;
    auto window = open(1);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(xdotool("search --class mirupix getwindowname"), "MIRUPIX");
    drive.machine.front_end = window.get();
    EXPECT_EQ(drive.run({"PHOTO\\夏の海.jpg"}), 0) << drive.output();
    window->poll(drive.machine);  // the window server has the title by now
    drive.machine.front_end = nullptr;
    EXPECT_EQ(xdotool("search --class mirupix getwindowname"), "MIRUPIX — 夏の海.jpg");
}

}  // namespace

#include <atomic>
#include <mutex>

#include "support/fake_clock.h"
#include "support/tall_picture.h"

namespace {

// The window as the program's front end, noting the board's origin line each time the program
// waits for a key.
class WatchedWindow final : public machine::FrontEnd {
public:
    explicit WatchedWindow(host::WindowFrontEnd& window) : window_(window) {}
    void poll(machine::Machine& m) override { window_.poll(m); }
    void wait_for_key(machine::Machine& m) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            origin_ = m.board.display().origin_y;
            frame_lines_ = m.board.display().frame_lines;
        }
        ++waits;
        window_.wait_for_key(m);
    }
    bool driven_by_person() const override { return true; }
    // The origin at the last wait, unwrapped from the frame: lines moved up since `before`.
    int lines_up_since(int before) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return (before - origin_ + frame_lines_) % frame_lines_;
    }
    int origin() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return origin_;
    }
    std::atomic<int> waits = 0;

private:
    host::WindowFrontEnd& window_;
    mutable std::mutex mutex_;
    int origin_ = 0;
    int frame_lines_ = 1;
};

TEST_F(WindowFrontEndTest, ACursorKeyTappedOrHeldScrollsAtAPaceAPersonCanSteer) {
    if (!have_xdotool()) GTEST_SKIP() << "xdotool is not installed";
    test_support::TestMachine drive;
    test_support::add_tall_picture(drive);
    auto window = open(1);
    ASSERT_NE(window, nullptr);
    WatchedWindow watched(*window);
    test_support::WatchedHostClock clock;
    drive.machine.clock = &clock;
    int tap = -1, hold = -1;
    machine::MachineClock::Duration hold_end{};
    std::atomic<bool> ended = false;
    // A person at the keys, played by xdotool through the X server: each press once the program
    // waits for a key, its result read once the program waits again and a little after.
    std::thread person([&] {
        int waits = 0;
        auto wait_for_the_program = [&] {
            for (int i = 0; i < 600 && watched.waits == waits; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            waits = watched.waits;
        };
        wait_for_the_program();
        xdotool("search --class mirupix windowfocus");
        int start = watched.origin();
        xdotool("keydown Up sleep 0.05 keyup Up");
        wait_for_the_program();
        tap = watched.lines_up_since(start);
        start = watched.origin();
        xdotool("keydown Up sleep 1 keyup Up");
        hold_end = clock.now();
        wait_for_the_program();
        hold = watched.lines_up_since(start);
        for (int i = 0; i < 300 && !ended; ++i) xdotool("key Escape sleep 0.1");
    });
    drive.machine.front_end = &watched;
    EXPECT_EQ(drive.run({"PIC"}), 0) << drive.output();
    ended = true;
    drive.machine.front_end = nullptr;
    person.join();
    drive.machine.clock = &machine::host_clock();
    EXPECT_GE(tap, 1) << "a tap of 50 ms";
    EXPECT_LE(tap, 8) << "a tap of 50 ms";
    // 300 to 600 lines a second, with room for a loaded machine's late events and wake-ups;
    // at least that many only where the host kept up with the pace.
    EXPECT_LE(hold, 650) << "a hold of 1 s";
    if (clock.kept_pace_until(hold_end))
        EXPECT_GE(hold, 250) << "a hold of 1 s";
    else
        std::printf("the host could not keep the pace: %d lines in a held second\n", hold);
}

}  // namespace
