// Runs that could loop or wait for ever end: the largest picture a frame header admits over the
// data of a small one, in every output mode and with -y; a Viewer whose keys run out; a name
// that opens something other than a file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "output/picture_runs.h"
#include "support/board_clean.h"
#include "support/test_machine.h"

namespace {

using test_support::encode;
using test_support::SAMPLINGS;
using test_support::TestMachine;

// The frame header of an encoder-made picture rewritten to 32767 x 32767.
std::string largest_header_over(std::string jpeg) {
    const size_t sof = jpeg.find("\xFF\xC0");
    EXPECT_NE(sof, std::string::npos);
    jpeg.replace(sof + 5, 4, "\x7F\xFF\x7F\xFF");
    return jpeg;
}

TEST(Hangs, TheLargestHeaderWithLittleDataEndsAtTheEndOfTheData) {
    const std::string colour = largest_header_over(encode(SAMPLINGS[2], 32, 32));
    const std::string grey = largest_header_over(encode(SAMPLINGS[6], 32, 32));
    for (const std::string* file : {&colour, &grey}) {
        for (const char* mode : {"-m0", "-m1", "-m2", "-m3", "-m5", "-m6", "-m8"}) {
            for (const char* images : {"-y", "-w1"}) {
                SCOPED_TRACE(testing::Message() << (file == &grey ? "grey " : "colour ") << mode << " " << images);
                TestMachine t;
                t.add_file("BIG.jpg", *file);
                EXPECT_EQ(t.run({"-c0", mode, images, "BIG"}), 3);
                EXPECT_TRUE(t.output().ends_with("データ中にマーカー(D9)が現れました。\n")) << t.output();
                EXPECT_TRUE(t.machine.display.text_on);
                EXPECT_EQ(t.machine.ems.open_handles(), 0);
                test_support::expect_board_clean(t.machine.board);
            }
        }
    }
}

TEST(Hangs, TheViewerEndsWhenTheKeysRunOut) {
    TestMachine t;
    t.add_file("TALL.jpg", encode(SAMPLINGS[0], 16, 1200));
    std::string error;
    // Held keys that would scroll for ever, number keys that scroll until a key arrives.
    ASSERT_TRUE(t.machine.key_script.load("up:100000 8 2 down:100000 rollup rollup 4 6", error)) << error;
    EXPECT_EQ(t.run({"-c0", "TALL"}), 0);
    EXPECT_EQ(t.machine.ems.open_handles(), 0);
    test_support::expect_board_clean(t.machine.board);
}

// A FIFO with no writer, a device and a directory are no JPEG file, and opening one does not
// wait. Should the open wait all the same, a writer opens the FIFO after 10 s to let it go.
TEST(Hangs, ANameOfAFifoADeviceOrADirectoryIsAFileThatCannotBeOpened) {
    TestMachine t;
    const std::string fifo = t.directory + "/PIPE.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(t.directory + "/DIR.jpg");
    for (const std::string name : {"A:PIPE.jpg", "A:/dev/null", "A:/dev/zero", "DIR.jpg"}) {
        SCOPED_TRACE(name);
        std::future<int> run = std::async(std::launch::async, [&] { return t.run({"-c0", name}); });
        if (run.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
            ADD_FAILURE() << "the open waits";
            ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
        }
        EXPECT_EQ(run.get(), 2);
        EXPECT_TRUE(t.output().ends_with("ＪＰＥＧファイルをオープンできません。\n")) << t.output();
        EXPECT_EQ(t.machine.files.open_count(), 0);
    }
}

}  // namespace
