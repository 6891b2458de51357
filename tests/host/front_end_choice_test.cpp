#include "host/front_end_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "host/terminal_front_end.h"

namespace {

// The environment without a display server, for the time of one test.
class NoDisplayServer : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value != nullptr ? value : "");
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved)
            if (!value.empty()) setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::string>> saved;
};

// Whether the process has a controlling terminal, which auto and --display=terminal take.
bool have_controlling_terminal() {
    int terminal = open("/dev/tty", O_RDWR | O_NOCTTY);
    if (terminal >= 0) close(terminal);
    return terminal >= 0;
}

host::HostSettings showing_on(host::Display display) {
    host::HostSettings settings;
    settings.display = display;
    return settings;
}

TEST_F(NoDisplayServer, AutoFallsThroughToNoneWithoutAnError) {
    if (host::TerminalFrontEnd::standard_output_is_controlling_terminal())
        GTEST_SKIP() << "standard output is the terminal: auto would take it";
    std::string error;
    EXPECT_EQ(host::open_front_end(showing_on(host::Display::automatic), error), nullptr);
    EXPECT_EQ(error, "");
}

TEST_F(NoDisplayServer, AFrontEndAskedForByNameThatCannotBeHadIsAnError) {
    std::string error;
    EXPECT_EQ(host::open_front_end(showing_on(host::Display::window), error), nullptr);
    EXPECT_NE(error.find("--display=window"), std::string::npos) << error;
    if (!have_controlling_terminal()) {
        error.clear();
        EXPECT_EQ(host::open_front_end(showing_on(host::Display::terminal), error), nullptr);
        EXPECT_NE(error.find("--display=terminal"), std::string::npos) << error;
    }
    error.clear();
    EXPECT_EQ(host::open_front_end(showing_on(host::Display::none), error), nullptr);
    EXPECT_EQ(error, "");
}

}  // namespace
