#include "host/host_options.h"

#include <gtest/gtest.h>

#include <string_view>

#include "host/help_page.h"
#include "shift_jis/shift_jis.h"

namespace {

TEST(HostOptions, AreTakenOutWhereverTheyStand) {
    host::HostCommandLine line = host::split_host_options({"-i3", "--display=none", "PIC", "--keys=k.txt", "-w0"});
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.program_arguments, (std::vector<std::string>{"-i3", "PIC", "-w0"}));
    EXPECT_EQ(line.settings.display, host::Display::none);
    EXPECT_EQ(line.settings.keys_file, "k.txt");
    EXPECT_FALSE(line.settings.help);
}

TEST(HostOptions, EmsGivesThePagesOfExpandedMemory) {
    EXPECT_EQ(host::HostCommandLine{}.settings.ems_pages, 2048);
    EXPECT_EQ(host::split_host_options({"--ems=0"}).settings.ems_pages, 0);
    EXPECT_EQ(host::split_host_options({"--ems=2048"}).settings.ems_pages, 2048);
    EXPECT_EQ(host::split_host_options({"--ems=10"}).settings.ems_pages, 10);
}

TEST(HostOptions, BoardPlaceAndOutputFiles) {
    host::HostCommandLine line = host::split_host_options(
        {"--board=none", "--port-trace=t.txt", "--snapshot=s.png", "--frame-dump=f.png", "PIC"});
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.settings.board_index, -1);
    EXPECT_EQ(line.settings.port_trace_file, "t.txt");
    EXPECT_EQ(line.settings.snapshot_file, "s.png");
    EXPECT_EQ(line.settings.frame_dump_file, "f.png");
    EXPECT_EQ(host::split_host_options({"--board=15"}).settings.board_index, 15);
    EXPECT_EQ(host::split_host_options({"--board=0"}).settings.board_index, 0);
    EXPECT_EQ(host::split_host_options({}).settings.board_index, 0);
}

TEST(HostOptions, DisplayAndScaleTakeTheirValues) {
    struct Case {
        std::vector<std::string> arguments;
        host::Display display;
        int scale;
        bool fill = false;
        host::Aspect aspect = host::Aspect::square;
    };
    const Case cases[] = {
        {{}, host::Display::automatic, 0},
        {{"--display=auto"}, host::Display::automatic, 0},
        {{"--display=none"}, host::Display::none, 0},
        {{"--display=window", "--scale=3"}, host::Display::window, 3},
        {{"--display=terminal"}, host::Display::terminal, 0},
        {{"--scale=16"}, host::Display::automatic, 16},
        {{"--fill"}, host::Display::automatic, 0, true},
        {{"--aspect=crt", "--fill", "--scale=1"}, host::Display::automatic, 1, true, host::Aspect::crt},
        {{"--aspect=crt", "--aspect=square"}, host::Display::automatic, 0, false, host::Aspect::square},
    };
    for (const Case& c : cases) {
        host::HostCommandLine line = host::split_host_options(c.arguments);
        EXPECT_EQ(line.error, "");
        EXPECT_EQ(line.settings.display, c.display);
        EXPECT_EQ(line.settings.scale, c.scale);
        EXPECT_EQ(line.settings.fill, c.fill);
        EXPECT_EQ(line.settings.aspect, c.aspect);
    }
}

TEST(HostOptions, RefusesWhatIsUnknownMalformedOrNotBuilt) {
    struct Case {
        const char* argument;
        const char* error_holds;
    };
    const Case cases[] = {
        {"--ems=2049", "from 0 (no EMS driver) to 2048"},
        {"--ems=12a", "from 0 (no EMS driver) to 2048"},
        {"--ems=", "from 0 (no EMS driver) to 2048"},
        {"--scale=0", "from 1 to 16"},
        {"--scale=17", "from 1 to 16"},
        {"--scale=2x", "from 1 to 16"},
        {"--scale=", "from 1 to 16"},
        {"--display=tv", "auto, window, terminal or none"},
        {"--display", "needs a value"},
        {"--keys=", "needs a file name"},
        {"--board=16", "none or a base index 0 to 15"},
        {"--board=-1", "none or a base index 0 to 15"},
        {"--board=", "none or a base index 0 to 15"},
        {"--snapshot=", "a file name"},
        {"--port-trace", "needs a value"},
        {"--help=me", "takes no value"},
        {"--colour", "unknown host option --colour"},
        {"--console=latin1", "utf8, sjis or locale"},
        {"--version=2", "takes no value"},
        {"--hold=yes", "auto, on or off"},
        {"--aspect=4:3", "square or crt"},
        {"--aspect", "needs a value"},
        {"--fill=yes", "takes no value"},
        {"--delay=0", "more than 0"},
        {"--delay=-1", "more than 0"},
        {"--delay=1.", "more than 0"},
        {"--delay=.5", "more than 0"},
        {"--delay=0.0004", "more than 0"},
        {"--delay=86401", "more than 0"},
        {"--delay=2s", "more than 0"},
    };
    for (const Case& c : cases) {
        host::HostCommandLine line = host::split_host_options({"PIC", c.argument});
        EXPECT_NE(line.error.find(c.error_holds), std::string::npos) << c.argument << ": " << line.error;
    }
}

TEST(HostOptions, VersionAndConsoleChoice) {
    EXPECT_TRUE(host::split_host_options({"--version"}).settings.version);
    EXPECT_EQ(host::split_host_options({}).settings.console, host::ConsoleChoice::locale);
    EXPECT_EQ(host::split_host_options({"--console=sjis"}).settings.console, host::ConsoleChoice::sjis);
    EXPECT_EQ(host::split_host_options({"--console=utf8"}).settings.console, host::ConsoleChoice::utf8);
    EXPECT_EQ(host::split_host_options({"--console=sjis", "--console=locale"}).settings.console,
              host::ConsoleChoice::locale);
}

TEST(HostOptions, HoldFollowsThePersonAndDelayTakesSeconds) {
    EXPECT_TRUE(host::split_host_options({}).settings.holds_last_screen());
    EXPECT_FALSE(host::split_host_options({"--keys=k.txt"}).settings.holds_last_screen());
    EXPECT_TRUE(host::split_host_options({"--keys=k.txt", "--hold=on"}).settings.holds_last_screen());
    EXPECT_FALSE(host::split_host_options({"--hold=off"}).settings.holds_last_screen());
    EXPECT_EQ(host::split_host_options({}).settings.delay_ms, 0);
    EXPECT_EQ(host::split_host_options({"--delay=2"}).settings.delay_ms, 2000);
    EXPECT_EQ(host::split_host_options({"--delay=0.5"}).settings.delay_ms, 500);
    EXPECT_EQ(host::split_host_options({"--delay=1.25"}).settings.delay_ms, 1250);
    EXPECT_EQ(host::split_host_options({"--delay=86400"}).settings.delay_ms, 86400000);
}

// /tmp is a directory on every host the tests run on; no option letter names one.
TEST(HostOptions, AHostPathGoesToTheProgramAsADrivePathAndAnOptionStaysAnOption) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> program;
    };
    const Case cases[] = {
        {{"/tmp/pic.jpg"}, {"A:/tmp/pic.jpg"}},
        {{"/tmp"}, {"A:/tmp"}},
        {{"/m6", "/Y", "/?", "/", "//tmp/x"}, {"/m6", "/Y", "/?", "/", "//tmp/x"}},
        {{"/tmpx/pic.jpg"}, {"/tmpx/pic.jpg"}},  // the whole first component must be a directory
        {{"-m6", "A:/tmp/pic.jpg", "pic"}, {"-m6", "A:/tmp/pic.jpg", "pic"}},
        // "--" ends the host options: what follows is the program's, as it stands.
        {{"--display=none", "--", "/tmp/pic.jpg", "--keys=k", "--"}, {"/tmp/pic.jpg", "--keys=k", "--"}},
    };
    for (const Case& c : cases) {
        host::HostCommandLine line = host::split_host_options(c.arguments);
        EXPECT_EQ(line.error, "");
        EXPECT_EQ(line.program_arguments, c.program) << c.arguments[0];
        EXPECT_EQ(line.settings.keys_file, "");
    }
}

// Messages name a file as the user typed it; the arguments after "--" are told apart, as one
// command line that is never split into runs.
TEST(HostOptions, TheTypedArgumentsAndWhereTheBatchEnds) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> typed;
        size_t batch_end;
    };
    const Case cases[] = {
        {{"-m6", "/tmp/a.jpg", "--display=none", "b"}, {"-m6", "/tmp/a.jpg", "b"}, 3},
        {{"--", "a", "/tmp/b.jpg"}, {"a", "/tmp/b.jpg"}, 0},
        {{"a", "--scale=2", "--", "--", "b"}, {"a", "--", "b"}, 1},
        {{}, {}, 0},
    };
    for (const Case& c : cases) {
        host::HostCommandLine line = host::split_host_options(c.arguments);
        EXPECT_EQ(line.typed_arguments, c.typed);
        EXPECT_EQ(line.program_arguments.size(), line.typed_arguments.size());
        EXPECT_EQ(line.batch_end, c.batch_end);
    }
}

TEST(HostOptions, HelpListsEveryOption) {
    std::string help = host::host_options_help();
    for (const host::HostOption& option : host::host_options())
        EXPECT_NE(help.find("--" + std::string(option.name)), std::string::npos) << option.name;
    EXPECT_NE(help.find("--display=auto|window|terminal|none"), std::string::npos);
    size_t start = 0;
    for (size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
}

// A terminal of 80 columns shows every line of --help and --version whole, without the wrap
// that would break the columns: 79 at most, a wide character taking two.
TEST(HelpPage, EveryLineFitsAnEightyColumnTerminal) {
    auto columns = [](std::string_view line) {
        size_t width = 0;
        for (size_t at = 0; at < line.size();) {
            auto lead = static_cast<unsigned char>(line[at]);
            size_t length = shift_jis::utf8_length(lead);
            uint32_t c = shift_jis::utf8_character(reinterpret_cast<const unsigned char*>(line.data() + at), length);
            bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                        (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
            width += wide ? 2 : 1;
            at += length;
        }
        return width;
    };
    EXPECT_EQ(columns("ab"), 2u);
    EXPECT_EQ(columns("ファイル"), 8u);
    for (const std::string& page : {host::help_page(), host::version_text()}) {
        std::string_view rest = page;
        while (!rest.empty()) {
            size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            EXPECT_LE(columns(line), 79u) << line;
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        }
    }
}

}  // namespace
