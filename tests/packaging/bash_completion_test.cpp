// The package's bash completion, run by bash as the completion of a typed line would run it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "host/host_options.h"
#include "support/test_machine.h"

namespace {

const char* const BASH_COMPLETION = "/usr/share/bash-completion/bash_completion";

// The completions of the end of `line` as typed, one per line, sorted. The words are split as
// bash splits them for a completion function: at blanks, and with "=" a word of its own.
std::string complete(const std::string& directory, const std::string& line) {
    std::string words = "'";
    for (char c : line) {
        if (c == ' ') words += "' '";
        else if (c == '=') words += "' '=' '";
        else words += c;
    }
    words += "'";
    std::string binary_directory = std::filesystem::path(MIRUPIX_BINARY).parent_path().string();
    std::string script = "cd '" + directory + "' && PATH='" + binary_directory + "':$PATH; source " +
                         BASH_COMPLETION + "; source '" MIRUPIX_SOURCE_DIR "/packaging/bash-completion/mirupix'; " +
                         "COMP_WORDS=(" + words + "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); " +
                         "COMP_LINE='" + line + "'; COMP_POINT=${#COMP_LINE}; _comp_mirupix 2>/dev/null; " +
                         "printf '%s\\n' \"${COMPREPLY[@]}\" | sort";
    std::string command = "bash -c '";
    for (char c : script) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += "'";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    ::pclose(pipe);
    return out;
}

TEST(BashCompletion, HostOptionsTheirValuesAndJpegNames) {
    if (!std::filesystem::exists(BASH_COMPLETION)) GTEST_SKIP() << "bash-completion is not installed";
    test_support::TestMachine t;
    for (const char* name : {"a.jpg", "B.JPG", "c.jpeg", "notes.txt", "keys.txt"}) t.add_file(name, "");
    std::filesystem::create_directory(t.directory + "/photos");

    EXPECT_EQ(complete(t.directory, "mirupix --di"), "--display=\n");
    EXPECT_EQ(complete(t.directory, "mirupix --display=t"), "terminal\n");
    EXPECT_EQ(complete(t.directory, "mirupix --console="), "locale\nsjis\nutf8\n");
    EXPECT_EQ(complete(t.directory, "mirupix -m6 "), "B.JPG\na.jpg\nc.jpeg\nphotos\n");
    EXPECT_EQ(complete(t.directory, "mirupix --keys=k"), "keys.txt\n");
    // Every host option that --help lists is offered.
    std::string all = complete(t.directory, "mirupix --");
    for (const char* option : {"--help\n", "--version\n", "--snapshot=\n", "--board=\n", "--scale=\n"})
        EXPECT_NE(all.find(option), std::string::npos) << option << all;
}

// Every value that a host option names in --help ("auto|on|off") is offered after its "=".
TEST(BashCompletion, EveryNamedValueOfAHostOption) {
    if (!std::filesystem::exists(BASH_COMPLETION)) GTEST_SKIP() << "bash-completion is not installed";
    test_support::TestMachine t;
    for (const host::HostOption& option : host::host_options()) {
        if (option.value.find('|') == std::string_view::npos) continue;
        const std::string offered = complete(t.directory, "mirupix --" + std::string(option.name) + "=");
        for (size_t start = 0; start <= option.value.size();) {
            const size_t end = std::min(option.value.find('|', start), option.value.size());
            const std::string name(option.value.substr(start, end - start));
            start = end + 1;
            if (name.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos) continue;  // a placeholder
            EXPECT_NE(offered.find(name + "\n"), std::string::npos) << "--" << option.name << "=" << name << ": " << offered;
        }
    }
}

// The program's options, each with the values it takes: the output modes offered are the ones
// the program accepts, as the built program tells by refusing the others.
TEST(BashCompletion, TheProgramsOptionsAndTheirValues) {
    if (!std::filesystem::exists(BASH_COMPLETION)) GTEST_SKIP() << "bash-completion is not installed";
    test_support::TestMachine t;
    t.add_file("a.jpg", "");
    std::string modes;
    for (char mode = '0'; mode <= '9'; ++mode) {
        std::string refused = test_support::command_output("'" MIRUPIX_BINARY "' --display=none -m" + std::string(1, mode) +
                                                           " 2>&1 >/dev/null");
        if (refused.find("does not take the argument") == std::string::npos) modes += "-m" + std::string(1, mode) + "\n";
    }
    EXPECT_EQ(modes, "-m0\n-m1\n-m2\n-m3\n-m5\n-m6\n-m8\n");
    EXPECT_EQ(complete(t.directory, "mirupix -m"), modes);
    EXPECT_EQ(complete(t.directory, "mirupix -i"), "-i0\n-i1\n-i2\n-i3\n-i4\n-i5\n");
    EXPECT_EQ(complete(t.directory, "mirupix -m6 -w"), "-w0\n-w1\n");
    std::string all = complete(t.directory, "mirupix -");
    for (const char* option : {"-y\n", "-?\n", "-c2\n", "-e1\n", "-l640\n"})
        EXPECT_NE(all.find(option), std::string::npos) << option << all;
    EXPECT_EQ(all.find("a.jpg"), std::string::npos) << "an option is being typed, not a name";
}

}  // namespace
