// SIGTERM and SIGHUP end a run as the break key does, on the terminal and with no front end at
// all (the window's share is in window_process_test.cpp): exit code 2, the snapshot written, the
// terminal given back.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>

#include "support/libjpeg_codec.h"
#include "support/test_machine.h"

namespace {

using namespace std::chrono_literals;

struct Ending {
    const char* name;
    int signal;
};
constexpr Ending ENDINGS[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};

// A script of the directory that writes its shell's process id to `pid` and is then replaced by
// the program: the id is the program's. Returns the command that runs it.
std::string started(test_support::TestMachine& drive, const std::string& arguments) {
    drive.add_file("run.sh", "echo $$ > pid\nexec '" MIRUPIX_BINARY "' " + arguments + "\n");
    return "sh run.sh";
}

// Waits up to ten seconds for the program's id.
pid_t program_id(const std::string& directory) {
    for (int i = 0; i < 200; ++i, std::this_thread::sleep_for(50ms)) {
        std::string id = test_support::read_file(directory + "/pid");
        if (!id.empty() && id.back() == '\n') return std::stoi(id);
    }
    return -1;
}

class EndSignals : public testing::Test {
protected:
    test_support::TestMachine drive;  // for its scratch directory
};

// The terminal's session in a pseudo-terminal of script(1); the program waits for a key.
TEST_F(EndSignals, OnTheTerminalTheRunEndsAsTheBreakAndTheTerminalIsGivenBack) {
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "script is not installed";
    drive.add_file("pic.jpg", test_support::encode_jpeg({.width = 64, .height = 48}, test_support::test_pattern(64, 48, 3)));
    for (const Ending& ending : ENDINGS) {
        SCOPED_TRACE(ending.name);
        std::filesystem::remove(drive.directory + "/pid");
        std::filesystem::remove(drive.directory + "/shot.png");
        std::string command = "cd '" + drive.directory + "' && env -u DISPLAY -u WAYLAND_DISPLAY script -qefc \"" +
                              started(drive, "--display=terminal --snapshot=shot.png pic.jpg") +
                              "\" /dev/null > screen.txt 2>&1 < /dev/null";
        int status = -1;
        std::thread session([&] { status = std::system(command.c_str()); });
        pid_t pid = program_id(drive.directory);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(500ms);  // the picture drawn, the key wait begun
        kill(pid, ending.signal);
        session.join();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_TRUE(std::filesystem::exists(drive.directory + "/shot.png"));
        std::string screen = test_support::read_file(drive.directory + "/screen.txt");
        size_t entered = screen.find("\x1b[?1049h");
        ASSERT_NE(entered, std::string::npos);
        EXPECT_NE(screen.find("\x1b[?1049l", entered), std::string::npos) << "the main screen back";
        EXPECT_NE(screen.find("\x1b[?25h", entered), std::string::npos) << "the cursor shown";
    }
}

// With no front end nothing waits for a person, so the program is made to wait for its reader:
// the listing of a picture's thousands of restart markers fills the pipe, which is read only after
// the signal.
TEST_F(EndSignals, WithNoFrontEndTheRunEndsAsTheBreakAsSoonAsItGoesOn) {
    test_support::EncodeOptions options;
    options.width = 1024;
    options.height = 1024;
    options.h_samp[0] = options.v_samp[0] = 1;
    options.restart_interval = 1;
    drive.add_file("pic.jpg", test_support::encode_jpeg(options, test_support::test_pattern(1024, 1024, 3)));
    for (const Ending& ending : ENDINGS) {
        SCOPED_TRACE(ending.name);
        std::filesystem::remove(drive.directory + "/pid");
        std::filesystem::remove(drive.directory + "/shot.png");
        std::string command =
            "cd '" + drive.directory + "' && " + started(drive, "--display=none --snapshot=shot.png -i5 pic.jpg") + " 2>/dev/null";
        std::FILE* listing = popen(command.c_str(), "r");
        ASSERT_NE(listing, nullptr);
        pid_t pid = program_id(drive.directory);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(300ms);  // the pipe full
        kill(pid, ending.signal);
        std::string text;
        char bytes[4096];
        for (size_t got; (got = std::fread(bytes, 1, sizeof bytes, listing)) > 0;) text.append(bytes, got);
        int status = pclose(listing);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_TRUE(std::filesystem::exists(drive.directory + "/shot.png"));
        EXPECT_EQ(text.find("EOI :"), std::string::npos) << "the scan was not read to its end";
    }
}

}  // namespace
