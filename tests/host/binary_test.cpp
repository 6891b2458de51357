// The built program as a process: what only its exit status and its standard output show.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/shift_jis.h"
#include "support/test_machine.h"

namespace {

struct Process {
    int code;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs the binary in `directory` with arguments (passed as they are, byte for byte) under the
// environment settings `environment` ("LC_ALL=C.UTF-8"), away from any display server and, in a
// session of its own, from the controlling terminal, so that neither a window nor the terminal
// front end takes a developer's screen. A run that hangs is ended after a minute, or as `timeout`
// gives it (the arguments of timeout(1): "--preserve-status -s INT 0.5" is a Ctrl-C after half
// a second, and the program's own exit status).
Process run_binary(const std::string& directory, const std::vector<std::string>& arguments,
                   const std::string& environment = "", const std::string& timeout = "60") {
    std::string err_file = directory + "/.stderr";
    std::string command = "cd '" + directory + "' && setsid -w env -u DISPLAY -u WAYLAND_DISPLAY " + environment +
                          " timeout " + timeout + " '" MIRUPIX_BINARY "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    command += " 2>'" + err_file + "' </dev/null";
    Process process{-1, "", ""};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return process;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) process.out.append(buffer, got);
    int status = ::pclose(pipe);
    process.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    process.err = test_support::read_file(err_file);
    std::filesystem::remove(err_file);
    return process;
}

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Binary : public ::testing::Test {
protected:
    test_support::TestMachine t;  // for its scratch directory
};

// A pipe gets what the terminal would show: UTF-8 under a UTF-8 or the C locale; the program's
// own bytes with --console=sjis.
TEST_F(Binary, TheProgramsTextOnAPipeFollowsTheLocaleOrTheConsoleOption) {
    const std::string usage = "使用法 : MIRUPIX [options] filename\n";
    struct Case {
        std::vector<std::string> arguments;
        const char* environment;
        std::string expected;
    };
    const Case cases[] = {
        {{}, "LC_ALL=C.UTF-8", usage},
        {{}, "LC_ALL=C", usage},
        {{}, "LC_ALL=POSIX", usage},
        {{"--console=sjis"}, "LC_ALL=C.UTF-8", shift_jis::from_utf8(usage)},
        {{"--console=utf8"}, "LC_ALL=C", usage},
    };
    for (const Case& c : cases) {
        Process p = run_binary(t.directory, c.arguments, c.environment);
        EXPECT_EQ(p.code, 1);
        EXPECT_EQ(p.out.rfind("JPEG Viewer for Chromaplane  Ver 1.04", 0), 0u);
        EXPECT_TRUE(holds(p.out, c.expected)) << c.environment;
        EXPECT_EQ(p.err, "");
    }
}

TEST_F(Binary, ExitCodesOfTheCommandLine) {
    t.add_file("PIC.jpg", "\xFF\xD8\xFF\xD9");
    EXPECT_EQ(run_binary(t.directory, {"-m4", "PIC"}).code, 2);
    EXPECT_EQ(run_binary(t.directory, {"MISSING"}).code, 2);
    EXPECT_EQ(run_binary(t.directory, {"-?"}).code, 1);
    EXPECT_EQ(run_binary(t.directory, {"--display=none", "-w0", "PIC"}).code, 0);
}

TEST_F(Binary, HelpVersionAndARefusedHostOption) {
    Process help = run_binary(t.directory, {"--help", "PIC"});
    EXPECT_EQ(help.code, 0);
    for (const char* part : {"-mN  output mode", "(1280)", "--keys=FILE", "--console=utf8|sjis|locale",
                             "A:/home/me/pic.jpg", "Page Up", "Exit codes", "Examples"})
        EXPECT_TRUE(holds(help.out, part)) << part;
    EXPECT_FALSE(holds(help.out, "JPEG Viewer")) << "the program does not start";

    // The program's version is the one its title line gives.
    Process version = run_binary(t.directory, {"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.rfind("mirupix " + std::string(MIRUPIX_PROJECT_VERSION) + "\n", 0), 0u);
    std::string title = run_binary(t.directory, {}).out;
    std::string program_version = title.substr(0, title.find(" , "));
    EXPECT_TRUE(holds(version.out, program_version)) << program_version;

    Process refused = run_binary(t.directory, {"--scale=0", "PIC"});
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(holds(refused.err, "from 1 to 16"));
    EXPECT_EQ(refused.out, "") << "the program does not start";
}

TEST_F(Binary, AHostPathAnOptionAndTheEndOfHostOptions) {
    t.add_file("PIC.jpg", "\xFF\xD8\xFF\xD9");
    const std::string absolute = std::filesystem::canonical(t.directory).string() + "/PIC";
    ASSERT_EQ(absolute[0], '/');
    Process path = run_binary(t.directory, {"--display=none", "-w0", absolute});
    EXPECT_EQ(path.code, 0);
    EXPECT_TRUE(holds(path.out, "ファイル名 = A:" + absolute + ".jpg\n")) << path.out;

    Process options = run_binary(t.directory, {"--display=none", "/m6", "/Y", "/w0", "PIC"});
    EXPECT_EQ(options.code, 0);
    EXPECT_TRUE(holds(options.out, "ファイル名 = PIC.jpg\n")) << options.out;

    // After "--" nothing is the host's: a host option and a host path reach the program as typed.
    Process ended = run_binary(t.directory, {"--display=none", "--", "--keys=k", "PIC"});
    EXPECT_EQ(ended.code, 2);
    EXPECT_TRUE(holds(ended.out, "パラメタ（--keys=k）の指定が間違っています．")) << ended.out;
    Process raw = run_binary(t.directory, {"--display=none", "--", absolute});
    EXPECT_EQ(raw.code, 2);
    EXPECT_TRUE(holds(raw.out, "パラメタ（" + absolute + "）")) << raw.out;
}

TEST_F(Binary, SeveralNamesFromTheShellRunOneAfterAnother) {
    t.add_file("a.jpg", "\xFF\xD8\xFF\xD9");
    t.add_file("b.jpg", "\xFF\xD8\xFF");  // ends too soon: exit code 3
    t.add_file("c.jpg", "\xFF\xD8\xFF\xD9");
    t.add_file("go", "space space space");
    t.add_file("stop", "space esc space");
    Process bad = run_binary(t.directory, {"--display=none", "--keys=go", "a.jpg", "b.jpg", "c.jpg"});
    EXPECT_EQ(bad.code, 3);
    EXPECT_TRUE(holds(bad.out, "a.jpg") && holds(bad.out, "b.jpg") && holds(bad.out, "c.jpg")) << bad.out;

    Process escaped = run_binary(t.directory, {"--display=none", "--keys=stop", "a.jpg", "c.jpg", "b.jpg"});
    EXPECT_EQ(escaped.code, 0);
    EXPECT_TRUE(holds(escaped.out, "c.jpg"));
    EXPECT_FALSE(holds(escaped.out, "b.jpg")) << "ESC in the second name ends the sequence";
}

// 表 is 95h 5Ch in Shift-JIS: no UTF-8, and its second byte is the backslash's.
TEST_F(Binary, ANameInShiftJisBytesIsOpened) {
    t.add_file("\x95\x5C.jpg", "\xFF\xD8\xFF\xD9");
    Process p = run_binary(t.directory, {"--display=none", "-w0", "\x95\x5C"});
    EXPECT_EQ(p.code, 0);
    EXPECT_TRUE(holds(p.out, "ファイル名 = 表.jpg\n")) << p.out;
}

TEST_F(Binary, HostOutputsThatCannotBeWrittenAreRefusedBeforeTheRun) {
    std::filesystem::create_directory(t.directory + "/dir");
    struct Case {
        std::vector<std::string> arguments;
        const char* error_holds;
    };
    const Case cases[] = {
        {{"--snapshot=/no/such/dir/x.png"}, "cannot write /no/such/dir/x.png"},
        {{"--frame-dump=dir"}, "cannot write dir"},
        {{"--port-trace=/no/such/dir/t.txt"}, "cannot write /no/such/dir/t.txt"},
        // The check of one leaves no file behind when another is refused.
        {{"--snapshot=s.png", "--frame-dump=dir/missing/f.png"}, "cannot write dir/missing/f.png"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back("--display=none");
        arguments.push_back("PIC");
        Process p = run_binary(t.directory, arguments);
        EXPECT_EQ(p.code, 2) << c.arguments[0];
        EXPECT_TRUE(holds(p.err, c.error_holds)) << p.err;
        EXPECT_EQ(p.out, "") << "the program does not start";
    }
    EXPECT_FALSE(std::filesystem::exists(t.directory + "/s.png"));
}

// /dev/full opens, so the check before the run lets it pass; the writing at the end fails, and
// the host says so in its own words alone, the PNG library's complaint kept off the terminal.
TEST_F(Binary, AnOutputThatFailsAtTheEndIsReportedOnceInTheHostsWords) {
    t.add_file("PIC.jpg", "\xFF\xD8\xFF\xD9");
    for (const char* option : {"--snapshot=/dev/full", "--frame-dump=/dev/full"}) {
        Process p = run_binary(t.directory, {option, "--display=none", "-w0", "PIC"});
        EXPECT_EQ(p.code, 2) << option;
        EXPECT_EQ(p.err, "mirupix: cannot write /dev/full\n") << option;
    }
}

TEST_F(Binary, PicturesAndPortTraceAreWrittenAtTheEnd) {
    // The usage path ends the program at once; the files come all the same.
    Process p = run_binary(t.directory, {"--port-trace=t.txt", "--snapshot=s.png", "--frame-dump=f.png"});
    EXPECT_EQ(p.code, 1);
    EXPECT_TRUE(std::filesystem::exists(t.directory + "/t.txt"));
    std::string snapshot = test_support::read_file(t.directory + "/s.png");
    std::string dump = test_support::read_file(t.directory + "/f.png");
    ASSERT_GT(snapshot.size(), 24u);
    ASSERT_GT(dump.size(), 24u);
    auto be32 = [](const std::string& bytes, size_t at) {
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
               uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
    };
    EXPECT_EQ(snapshot.substr(1, 3), "PNG");
    EXPECT_EQ(be32(snapshot, 16), 640u);  // IHDR width and height
    EXPECT_EQ(be32(snapshot, 20), 400u);
    EXPECT_EQ(be32(dump, 16), 640u);
    EXPECT_EQ(be32(dump, 20), 808u);
}

TEST_F(Binary, KeyScripts) {
    t.add_file("a.jpg", "\xFF\xD8\xFF\xD9");
    t.add_file("b.jpg", "\xFF\xD8\xFF\xD9");
    t.add_file("keys", "space\nreturn\n");
    t.add_file("bad", "space jump");
    Process both = run_binary(t.directory, {"--keys=keys", "*"});
    EXPECT_EQ(both.code, 0);
    EXPECT_NE(both.out.find("b.jpg"), std::string::npos);
    // Without a script the first read finds ESC, which ends the sequence.
    EXPECT_EQ(run_binary(t.directory, {"*"}).out.find("b.jpg"), std::string::npos);

    Process bad = run_binary(t.directory, {"--keys=bad", "*"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("\"jump\""), std::string::npos);
    EXPECT_EQ(run_binary(t.directory, {"--keys=none", "*"}).code, 2);
}

// A key script is a regular file of at most 16 MiB: what would hang, read without end or be
// taken silently as an empty script is refused with a word.
TEST_F(Binary, KeyScriptsThatAreNoRegularFileOrTooLargeAreRefused) {
    t.add_file("a.jpg", "\xFF\xD8\xFF\xD9");
    std::filesystem::create_directory(t.directory + "/keys.d");
    ASSERT_EQ(::mkfifo((t.directory + "/fifo").c_str(), 0600), 0);
    std::filesystem::resize_file((std::ofstream(t.directory + "/huge"), t.directory + "/huge"), (16u << 20) + 1);
    struct Case {
        std::string file;
        const char* error_holds;
    };
    const Case cases[] = {
        {"keys.d", "the key script keys.d is a directory"},
        {"fifo", "the key script fifo is not a regular file"},
        {"/dev/zero", "the key script /dev/zero is not a regular file"},
        {"huge", "the key script huge is larger than 16 MiB"},
    };
    for (const Case& c : cases) {
        Process p = run_binary(t.directory, {"--display=none", "--keys=" + c.file, "a"});
        EXPECT_EQ(p.code, 2) << c.file;
        EXPECT_TRUE(holds(p.err, c.error_holds)) << p.err;
        EXPECT_EQ(p.out, "");
    }
}

// SIGINT, as a shell's Ctrl-C sends it, ends a run that reads a long file (one without a start
// of image is read to its end: seconds for the longest file MS-DOS holds) within a fraction of
// a second, with the break's exit code.
TEST_F(Binary, SigintEndsTheReadingOfALongFile) {
    t.add_file("LONG.jpg", "");
    std::filesystem::resize_file(t.directory + "/LONG.jpg", 0xFFFFFFFF);  // sparse
    const auto start = std::chrono::steady_clock::now();
    Process p = run_binary(t.directory, {"--display=none", "LONG"}, "", "--preserve-status -s INT 0.5");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_EQ(p.code, 2) << p.out;
    EXPECT_TRUE(p.out.ends_with("ファイル名 = LONG.jpg\n")) << p.out;
    EXPECT_EQ(p.err, "");
}

}  // namespace
