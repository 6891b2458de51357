// The built program in a window on a private X server, as a person meets it: the window holds
// the last screen after the run, and every way of ending the run early (Ctrl-C, the window's X
// client killed, SIGTERM, SIGHUP) ends it with the break's exit code and the snapshot written.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/libjpeg_codec.h"
#include "support/test_machine.h"
#include "support/xvfb.h"

namespace {

using namespace std::chrono_literals;

// The binary started in `directory` with standard output and error into out.txt and err.txt.
class RunningProgram {
public:
    RunningProgram(const std::string& directory, const std::vector<std::string>& arguments) : directory_(directory) {
        pid_ = fork();
        if (pid_ != 0) return;
        if (chdir(directory.c_str()) != 0) _exit(127);
        int in = open("/dev/null", O_RDONLY);
        int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        std::vector<std::string> words{MIRUPIX_BINARY};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ~RunningProgram() {
        if (running()) kill(pid_, SIGKILL);
        exit_code(1s);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool running() {
        if (code_ == NOT_ENDED && waitpid(pid_, &status_, WNOHANG) == pid_)
            code_ = WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
        return code_ == NOT_ENDED;
    }
    // The exit code once the process has ended within `within`, else NOT_ENDED.
    int exit_code(std::chrono::milliseconds within) {
        for (auto end = std::chrono::steady_clock::now() + within; running() && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(10ms);
        return code_;
    }
    // The title of its window, "" while it has none. (The tests run one program at a time on
    // their own X server.)
    std::string title() { return test_support::command_output("LC_ALL=C.UTF-8 xdotool search --class mirupix getwindowname 2>/dev/null"); }
    // Waits up to ten seconds for the title to begin so.
    bool wait_for_title(const std::string& beginning) {
        for (int i = 0; i < 200; ++i, std::this_thread::sleep_for(50ms))
            if (title().rfind(beginning, 0) == 0) return true;
        return false;
    }
    void xdotool(const std::string& command) {
        std::system(("xdotool search --class mirupix " + command + " >/dev/null 2>&1").c_str());
    }
    // A key typed into the window.
    void type(const std::string& key) {
        xdotool("windowfocus --sync");
        std::system(("xdotool key " + key + " >/dev/null 2>&1").c_str());
    }
    pid_t pid() const { return pid_; }
    std::string err() const { return test_support::read_file(directory_ + "/err.txt"); }
    std::string out() const { return test_support::read_file(directory_ + "/out.txt"); }

    static constexpr int NOT_ENDED = -1;

private:
    std::string directory_;
    pid_t pid_ = -1;
    int status_ = 0;
    int code_ = NOT_ENDED;
};

class WindowProcess : public testing::Test {
protected:
    void SetUp() override {
        if (test_support::start_xvfb().empty()) GTEST_SKIP() << "Xvfb is not installed";
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
        picture = test_support::encode_jpeg({.width = 320, .height = 240}, test_support::test_pattern(320, 240, 3));
        drive.add_file("pic.jpg", picture);
        drive.add_file("cut.jpg", picture.substr(0, picture.size() / 2));
    }
    test_support::TestMachine drive;  // for its scratch directory
    std::string picture;
};

TEST_F(WindowProcess, TheWindowHoldsTheLastScreenUntilAKeyWithTheProgramsExitCode) {
    struct Case {
        std::vector<std::string> arguments;
        int code;
        const char* message;  // on the text screen and standard output
        const char* line;     // on standard error
    };
    const Case cases[] = {
        {{"nothere.jpg"}, 2, "ＪＰＥＧファイルをオープンできません。", "mirupix: nothere.jpg: cannot be opened (exit 2)\n"},
        {{"cut.jpg"}, 3, "ＪＰＥＧファイルが途中で終りました。", "mirupix: cut.jpg: the data ends inside the picture (exit 3)\n"},
        {{"-w0", "pic.jpg"}, 0, "ファイル名 = pic.jpg", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        std::vector<std::string> arguments{"--display=window", "--scale=1"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        RunningProgram program(drive.directory, arguments);
        const std::string held = "MIRUPIX — ended (exit " + std::to_string(c.code) + ") — any key closes";
        ASSERT_TRUE(program.wait_for_title(held)) << program.title();
        EXPECT_NE(program.out().find(c.message), std::string::npos) << program.out();
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(program.running()) << "held until a key";
        program.type("q");
        EXPECT_EQ(program.exit_code(5s), c.code);
        EXPECT_EQ(program.err(), c.line);
    }
}

TEST_F(WindowProcess, TheHoldEndsAfterTheDelayAndIsLeftOutWhenNotWanted) {
    struct Case {
        std::vector<std::string> arguments;
        std::chrono::milliseconds at_least;
    };
    const Case cases[] = {
        {{"--delay=0.6"}, 600ms},
        {{"--hold=off"}, 0ms},
        {{"--keys=keys.txt"}, 0ms},  // a script, and no person to let the screen go
    };
    drive.add_file("keys.txt", "space");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        std::vector<std::string> arguments{"--display=window", "--scale=1", c.arguments[0], "cut.jpg"};
        auto start = std::chrono::steady_clock::now();
        RunningProgram program(drive.directory, arguments);
        EXPECT_EQ(program.exit_code(10s), 3) << "no key pressed";
        EXPECT_GE(std::chrono::steady_clock::now() - start, c.at_least);
    }
}

// The picture is up and the program waits for a key when each way of ending arrives.
TEST_F(WindowProcess, EveryWayOfEndingTheRunEarlyIsTheBreakWithTheSnapshotWritten) {
    struct Case {
        const char* name;
        void (*end)(RunningProgram&);
    };
    const Case cases[] = {
        {"Ctrl-C", [](RunningProgram& p) { p.type("ctrl+c"); }},
        {"the window's client killed", [](RunningProgram& p) { p.xdotool("windowkill"); }},
        {"SIGTERM", [](RunningProgram& p) { kill(p.pid(), SIGTERM); }},
        {"SIGHUP", [](RunningProgram& p) { kill(p.pid(), SIGHUP); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(drive.directory + "/shot.png");
        RunningProgram program(drive.directory, {"--display=window", "--scale=1", "--snapshot=shot.png", "pic.jpg", "pic.jpg"});
        ASSERT_TRUE(program.wait_for_title("MIRUPIX — pic.jpg [1/2]")) << program.title();
        std::this_thread::sleep_for(300ms);  // the picture drawn, the key wait begun
        c.end(program);
        EXPECT_EQ(program.exit_code(5s), 2) << "the break's code, and no screen held";
        EXPECT_TRUE(std::filesystem::exists(drive.directory + "/shot.png"));
        EXPECT_EQ(test_support::announced_files(program.out()).size(), 1u) << "the second name is not run";
    }
}


TEST_F(WindowProcess, AScaleTheDesktopCannotHoldIsTakenDownWithALine) {
    RunningProgram taken_down(drive.directory, {"--display=window", "--scale=3", "--hold=off", "cut.jpg"});
    EXPECT_EQ(taken_down.exit_code(10s), 3);
    // The test server's screen is 1920 x 1000: three times 640 across, but only two times 400 down.
    const std::string cut_line = "mirupix: cut.jpg: the data ends inside the picture (exit 3)\n";
    EXPECT_EQ(taken_down.err(),
              "mirupix: --scale=3 does not fit the desktop (1920 x 1000): the window opens at scale 2\n" + cut_line);
    RunningProgram honoured(drive.directory, {"--display=window", "--scale=2", "--hold=off", "cut.jpg"});
    EXPECT_EQ(honoured.exit_code(10s), 3);
    EXPECT_EQ(honoured.err(), cut_line);
}

}  // namespace
