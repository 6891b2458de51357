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

TEST(HostOptions, EmsGivesThePagesOfExpandedMemory) {
    EXPECT_EQ(host::HostCommandLine{}.settings.ems_pages, 2048);
    EXPECT_EQ(host::split_host_options({"--ems=0"}).settings.ems_pages, 0);
    EXPECT_EQ(host::split_host_options({"--ems=2048"}).settings.ems_pages, 2048);
    EXPECT_EQ(host::split_host_options({"--ems=10"}).settings.ems_pages, 10);
}

TEST(HostOptions, DisplayAutoMeansNoneUntilTheFrontEndsExist) {
    host::HostCommandLine line = host::split_host_options({"--display=auto"});
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.settings.display, host::Display::none);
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
        {"--ems=2049", "from 0 (no EMS driver) to 2048"},
        {"--ems=12a", "from 0 (no EMS driver) to 2048"},
        {"--ems=", "from 0 (no EMS driver) to 2048"},
        {"--port-trace=t.txt", "--port-trace is not built yet"},
        {"--scale=2", "--scale is not built yet"},
        {"--display=window", "not built yet"},
        {"--display=terminal", "not built yet"},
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
