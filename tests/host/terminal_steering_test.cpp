// Scrolling steered from a real terminal, a tmux pane: the terminal front end of a run in this
// process reads the pane's keys, typed into a tmux client attached to it as a person's terminal
// sends its presses and auto-repeat. Terminals send no releases; every code must still move the view,
// and a repeated key scroll on without a break.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "host/terminal_front_end.h"
#include "support/fake_clock.h"
#include "support/libjpeg_codec.h"
#include "support/tall_picture.h"
#include "support/test_machine.h"

namespace {

class TerminalSteering : public testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
        tmux("new-session -d -x 100 -y 30 -s pane 'exec sleep 600'");
        std::string tty = tmux_output("display-message -p -t pane '#{pane_tty}'");
        fd = ::open(tty.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << tty;
        attach_client();
        test_support::add_tall_picture(drive);
    }
    void TearDown() override {
        if (fd >= 0) ::close(fd);
        tmux("kill-server");
        if (client > 0) waitpid(client, nullptr, 0);
        if (drain.joinable()) drain.join();
        if (keyboard >= 0) ::close(keyboard);
    }

    // The person's terminal: a tmux client on a pseudo-terminal of our own, its screen output
    // read and dropped, the bytes written to it typed.
    void attach_client() {
        winsize size{};
        size.ws_col = 100;
        size.ws_row = 30;
        client = forkpty(&keyboard, nullptr, nullptr, &size);
        ASSERT_GE(client, 0);
        if (client == 0) {
            setenv("TERM", "xterm-256color", 1);
            execlp("tmux", "tmux", "-L", socket.c_str(), "-f", "/dev/null", "attach", "-t", "pane", nullptr);
            _exit(127);
        }
        drain = std::thread([this] {
            char bytes[4096];
            while (::read(keyboard, bytes, sizeof bytes) > 0) {
            }
        });
        for (int i = 0; i < 200 && tmux_output("list-clients").empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_FALSE(tmux_output("list-clients").empty()) << "no tmux client attached";
    }
    void type(const std::string& bytes) { ASSERT_EQ(::write(keyboard, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    // Runs the program on the pane's terminal while `person` types, once the Viewer waits;
    // returns the lines the view moved up. ESC ends the run once the view has come to rest.
    int lines_moved(const std::function<void()>& person_types) {
        drive.machine.clock = &clock;
        auto front_end = host::TerminalFrontEnd::open(fd, fd);
        EXPECT_NE(front_end, nullptr);
        if (front_end == nullptr) return -1;
        // The board's origin once the picture is drawn, read by the run's own thread at its
        // waits for a key.
        struct Watched final : machine::FrontEnd {
            machine::FrontEnd& inner;
            explicit Watched(machine::FrontEnd& f) : inner(f) {}
            void poll(machine::Machine& m) override { inner.poll(m); }
            void wait_for_key(machine::Machine& m) override {
                origins.push_back(m.board.display().origin_y);
                ++waits;
                inner.wait_for_key(m);
            }
            bool driven_by_person() const override { return true; }
            std::vector<int> origins;  // written by the run's thread only, read after it
            std::atomic<int> waits = 0;
        } watched(*front_end);
        std::atomic<bool> ended = false;
        std::thread person([&] {
            // Once the picture is drawn and the Viewer waits (a minute at most).
            auto wait_for_wait = [&](int count) {
                for (int i = 0; i < 1200 && watched.waits < count; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            };
            wait_for_wait(1);
            person_types();
            // The codes scroll on until the view stops and the Viewer waits again; then ESC,
            // until the run has taken it (another key lets the held key go).
            wait_for_wait(2);
            for (int i = 0; i < 300 && !ended; ++i) {
                type("\x1b");
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        drive.machine.front_end = &watched;
        EXPECT_EQ(drive.run({"PIC"}), 0) << drive.output();
        ended = true;
        drive.machine.front_end = nullptr;
        person.join();
        front_end.reset();
        drive.machine.clock = &machine::host_clock();
        // ESC may have come while the view still moved, and ended the run without a wait.
        const auto& display = drive.machine.board.display();
        EXPECT_FALSE(watched.origins.empty());
        if (watched.origins.empty()) return -1;
        return (watched.origins.front() - display.origin_y + display.frame_lines) % display.frame_lines;
    }

    int tmux(const std::string& command) {
        return std::system(("tmux -L " + socket + " -f /dev/null " + command + " >/dev/null 2>&1").c_str());
    }
    std::string tmux_output(const std::string& command) {
        return test_support::command_output("tmux -L " + socket + " -f /dev/null " + command);
    }

    std::string socket = "mirupix-steering-" + std::to_string(getpid());
    int fd = -1;        // the pane's terminal, the program's
    int keyboard = -1;  // the person's terminal
    pid_t client = -1;
    std::thread drain;
    test_support::WatchedHostClock clock;
    test_support::TestMachine drive;
};

constexpr char UP[] = "\x1b[A";

TEST_F(TerminalSteering, EveryPressMovesTheView) {
    // A hundred presses quicker than the program scrolls: each code still moves the view.
    std::string hundred_ups;
    for (int i = 0; i < 100; ++i) hundred_ups += UP;
    const int moved = lines_moved([&] { type(hundred_ups); });
    EXPECT_GE(moved, 100);
    EXPECT_LE(moved, 800) << "no more than a tap's eight lines a press";
}

TEST_F(TerminalSteering, AutoRepeatScrollsSteadily) {
    // A key held for a second, repeated 30 times a second as terminals do.
    double seconds = 0;
    machine::MachineClock::Duration end{};
    const int moved = lines_moved([&] {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 30; ++i) {
            std::this_thread::sleep_until(start + i * std::chrono::milliseconds(33));
            type(UP);
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        end = clock.now();
    });
    // 300 to 600 lines a second, with a margin, over the time of the codes and the key's hold
    // after the last; at least that many only where the host kept up with the pace.
    const double per_second = moved / (seconds + 0.1);
    EXPECT_LE(per_second, 650) << moved << " lines in " << seconds << " s";
    if (clock.kept_pace_until(end))
        EXPECT_GE(per_second, 250) << moved << " lines in " << seconds << " s";
    else
        std::printf("the host could not keep the pace: %d lines in %.2f s\n", moved, seconds);
}

}  // namespace
