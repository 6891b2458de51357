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

// Runs the binary in `directory` with arguments (UTF-8, passed as they are).
Process run_binary(const std::string& directory, const std::vector<std::string>& arguments) {
    std::string command = "cd '" + directory + "' && '" MIRUPIX_BINARY "'";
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

    Process later = run_binary(t.directory, {"--snapshot=s.png", "PIC"});
    EXPECT_EQ(later.code, 2);
    EXPECT_NE(later.out.find("--snapshot is not built yet"), std::string::npos);
    EXPECT_EQ(later.out.find("JPEG Viewer"), std::string::npos) << "the program does not start";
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
