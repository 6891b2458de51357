#include "host/host_options.h"

#include <gtest/gtest.h>

namespace {

TEST(HostOptions, AreTakenOutWhereverTheyStand) {
    host::HostCommandLine line = host::split_host_options({"-i3", "--display=none", "PIC", "--keys=k.txt", "-w0"});
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.program_arguments, (std::vector<std::string>{"-i3", "PIC", "-w0"}));
    EXPECT_EQ(line.settings.display, host::Display::none);
    EXPECT_EQ(line.settings.keys_file, "k.txt");
    EXPECT_FALSE(line.settings.help);
}

TEST(HostOptions, DisplayAndScaleTakeTheirValues) {
    struct Case {
        std::vector<std::string> arguments;
        host::Display display;
        int scale;
    };
    const Case cases[] = {
        {{}, host::Display::automatic, 0},
        {{"--display=auto"}, host::Display::automatic, 0},
        {{"--display=none"}, host::Display::none, 0},
        {{"--display=window", "--scale=3"}, host::Display::window, 3},
        {{"--display=terminal"}, host::Display::terminal, 0},
        {{"--scale=16"}, host::Display::automatic, 16},
    };
    for (const Case& c : cases) {
        host::HostCommandLine line = host::split_host_options(c.arguments);
        EXPECT_EQ(line.error, "");
        EXPECT_EQ(line.settings.display, c.display);
        EXPECT_EQ(line.settings.scale, c.scale);
    }
}

TEST(HostOptions, RefusesWhatIsUnknownMalformedOrNotBuilt) {
    struct Case {
        const char* argument;
        const char* error_holds;
    };
    const Case cases[] = {
        {"--snapshot=a.png", "--snapshot is not built yet"},
        {"--frame-dump=f.png", "--frame-dump is not built yet"},
        {"--board=1", "--board is not built yet"},
        {"--ems=64", "--ems is not built yet"},
        {"--port-trace=t.txt", "--port-trace is not built yet"},
        {"--scale=0", "from 1 to 16"},
        {"--scale=17", "from 1 to 16"},
        {"--scale=2x", "from 1 to 16"},
        {"--scale=", "from 1 to 16"},
        {"--display=tv", "auto, window, terminal or none"},
        {"--display", "needs a value"},
        {"--keys=", "needs a file name"},
        {"--help=me", "takes no value"},
        {"--colour", "unknown host option --colour"},
        {"--", "unknown host option --"},
    };
    for (const Case& c : cases) {
        host::HostCommandLine line = host::split_host_options({"PIC", c.argument});
        EXPECT_NE(line.error.find(c.error_holds), std::string::npos) << c.argument << ": " << line.error;
    }
}

TEST(HostOptions, HelpListsEveryOptionAndSaysWhichAreNotBuilt) {
    std::string help = host::host_options_help();
    for (const host::HostOption& option : host::host_options())
        EXPECT_NE(help.find("--" + std::string(option.name)), std::string::npos) << option.name;
    EXPECT_NE(help.find("--display=auto|window|terminal|none"), std::string::npos);
    EXPECT_NE(help.find("(not built yet)"), std::string::npos);
}

}  // namespace
