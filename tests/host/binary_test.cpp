// The built program as a process: what only its exit status and its standard output show.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/shift_jis.h"
#include "support/test_machine.h"

namespace {

struct Process {
    int code;
    std::string out;  // standard output and standard error, in that order
};

// Runs the binary in `directory` with arguments (UTF-8, passed as they are), away from any
// display server and, in a session of its own, from the controlling terminal, so that neither a
// window nor the terminal front end takes a developer's screen.
Process run_binary(const std::string& directory, const std::vector<std::string>& arguments) {
    std::string command = "cd '" + directory + "' && setsid -w env -u DISPLAY -u WAYLAND_DISPLAY '" MIRUPIX_BINARY "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    command += " 2>&1 </dev/null";
    Process process{-1, ""};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return process;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) process.out.append(buffer, got);
    int status = ::pclose(pipe);
    process.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return process;
}

class Binary : public ::testing::Test {
protected:
    test_support::TestMachine t;  // for its scratch directory
};

TEST_F(Binary, NoArgumentsGivesTheUsageInShiftJisAndCode1) {
    Process p = run_binary(t.directory, {});
    EXPECT_EQ(p.code, 1);
    EXPECT_EQ(p.out.rfind("JPEG Viewer for Chromaplane  Ver 1.04", 0), 0u);
    EXPECT_NE(p.out.find(shift_jis::from_utf8("使用法 : MIRUPIX [options] filename\n")), std::string::npos)
        << "standard output is not a terminal, so the bytes stay Shift-JIS";
}

TEST_F(Binary, ExitCodesOfTheCommandLine) {
    t.add_file("PIC.jpg", "\xFF\xD8\xFF\xD9");
    EXPECT_EQ(run_binary(t.directory, {"-m4", "PIC"}).code, 2);
    EXPECT_EQ(run_binary(t.directory, {"MISSING"}).code, 2);
    EXPECT_EQ(run_binary(t.directory, {"-?"}).code, 1);
    EXPECT_EQ(run_binary(t.directory, {"--display=none", "-w0", "PIC"}).code, 0);
}

TEST_F(Binary, HostOptions) {
    Process help = run_binary(t.directory, {"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--keys=FILE"), std::string::npos);

    Process refused = run_binary(t.directory, {"--scale=0", "PIC"});
    EXPECT_EQ(refused.code, 2);
    EXPECT_NE(refused.out.find("from 1 to 16"), std::string::npos);
    EXPECT_EQ(refused.out.find("JPEG Viewer"), std::string::npos) << "the program does not start";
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
    EXPECT_NE(bad.out.find("\"jump\""), std::string::npos);
    EXPECT_EQ(run_binary(t.directory, {"--keys=none", "*"}).code, 2);
}

}  // namespace
