// A slideshow: the person who leaves a key wait alone has space pressed for them after the key
// delay, in the window and in the terminal alike.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <poll.h>
#include <pty.h>
#include <thread>
#include <unistd.h>

#include "host/host_options.h"
#include "host/run_program.h"
#include "host/terminal_front_end.h"
#include "host/window_front_end.h"
#include "support/libjpeg_codec.h"
#include "support/test_machine.h"
#include "support/xvfb.h"

namespace {

using namespace std::chrono_literals;

enum class Shown { window, terminal };

// The front end with nobody at its keys: the window on a private X server, or the terminal on a
// pseudo-terminal that nobody types into and whose screen output is read and dropped (a full
// one would block the front end's writes). nullptr when it cannot be had here.
struct Monitor {
    std::unique_ptr<machine::FrontEnd> front_end;
    int master = -1;
    int slave = -1;
    std::atomic<bool> done = false;
    std::thread reader;
    explicit Monitor(Shown shown) {
        if (shown == Shown::window) {
            std::string error;
            if (!test_support::start_xvfb().empty()) front_end = host::WindowFrontEnd::open({}, error);
        } else if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
            front_end = host::TerminalFrontEnd::open(slave, slave);
            reader = std::thread([this] {
                char bytes[65536];
                pollfd request{master, POLLIN, 0};
                while (!done)
                    if (::poll(&request, 1, 20) > 0 && read(master, bytes, sizeof bytes) <= 0) break;
            });
        }
    }
    ~Monitor() {
        front_end.reset();
        done = true;
        if (reader.joinable()) reader.join();
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
    }
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;
};

class KeyDelay : public testing::TestWithParam<Shown> {};

TEST_P(KeyDelay, SpaceIsPressedAfterTheDelayAndTheNextPictureFollows) {
    Monitor monitor(GetParam());
    if (monitor.front_end == nullptr) GTEST_SKIP() << "no such front end here";
    test_support::TestMachine drive;
    std::string picture = test_support::encode_jpeg({.width = 64, .height = 48}, test_support::test_pattern(64, 48, 3));
    drive.add_file("a.jpg", picture);
    drive.add_file("b.jpg", picture);
    drive.machine.front_end = monitor.front_end.get();
    drive.machine.key_delay = 300ms;
    auto start = std::chrono::steady_clock::now();
    int code = host::run_for_each_file(drive.machine, host::split_host_options({"a", "b"}));
    auto took = std::chrono::steady_clock::now() - start;
    drive.machine.front_end = nullptr;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(test_support::announced_files(drive.output()), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_EQ(drive.machine.run_marks.last_key_read, ' ');
    // One delay for each picture's key wait, and not much more.
    EXPECT_GE(took, 600ms);
    EXPECT_LT(took, 3s);
}

// Without a delay the wait lasts: a break asked for from elsewhere is what ends it.
TEST_P(KeyDelay, WithoutADelayTheWaitLastsUntilAKeyOrABreak) {
    Monitor monitor(GetParam());
    if (monitor.front_end == nullptr) GTEST_SKIP() << "no such front end here";
    machine::Machine m;
    m.front_end = monitor.front_end.get();
    std::thread breaker([&] {
        std::this_thread::sleep_for(400ms);
        m.break_pending = true;
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(m.wait_for_person());
    EXPECT_GE(std::chrono::steady_clock::now() - start, 400ms);
    breaker.join();
    EXPECT_FALSE(m.keyboard.console_key_waiting());

    m.break_pending = false;
    m.key_delay = 200ms;
    EXPECT_FALSE(m.wait_for_person()) << "the delay ran out";
    m.front_end = nullptr;
}

INSTANTIATE_TEST_SUITE_P(FrontEnds, KeyDelay, testing::Values(Shown::window, Shown::terminal),
                         [](const testing::TestParamInfo<Shown>& info) {
                             return info.param == Shown::window ? "Window" : "Terminal";
                         });

}  // namespace
