// Runs that could loop or wait for ever end: the largest picture a frame header admits over the
// data of a small one, in every output mode and with -y; a Viewer whose keys run out; a name
// that opens something other than a file, or a file too large for MS-DOS; a break while a long
// file is read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "machine/dos_files.h"
#include "support/board_clean.h"
#include "support/give_back.h"
#include "support/picture_runs.h"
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

TEST(Hangs, AFileOf4GiBOrMoreCannotBeOpened) {
    TestMachine t;
    t.add_file("HUGE.jpg", "");
    std::filesystem::resize_file(t.directory + "/HUGE.jpg", uintmax_t{1} << 40);  // sparse
    EXPECT_EQ(t.run({"-c0", "HUGE"}), 2);
    EXPECT_TRUE(t.output().ends_with("ＪＰＥＧファイルをオープンできません。\n")) << t.output();
}

// Asked at every file read; the person closes the window at the nth.
class WindowClosedWhileReading : public machine::FrontEnd {
public:
    static constexpr int CLOSED_AT = 2000;  // 32 MiB into the file
    void poll(machine::Machine&) override {}
    void wait_for_key(machine::Machine& m) override { m.keyboard.key_down(machine::HostKey::character, ' '); }
    void file_read(machine::Machine& m) override {
        if (++reads == CLOSED_AT) m.break_pending = true;
    }
    int reads = 0;
};

// The longest file MS-DOS holds, all zeros but for what it starts with: read at disk speed to
// its end, it takes seconds. A break from the host (Ctrl-C, SIGINT), or one that the front end
// gives at a read, ends the run at the next block read, before any display set-up or after it.
TEST(Hangs, ABreakEndsTheReadingOfALongFileAtOnce) {
    const std::string picture = encode(SAMPLINGS[2], 32, 32);
    struct Case {
        const char* what;
        std::string start;
        std::vector<std::string> arguments;
        bool from_front_end;
    };
    const Case cases[] = {
        {"no start of image", "", {"-c0", "LONG"}, false},
        {"no start of image, the window closed", "", {"-c0", "LONG"}, true},
        {"-y: the search for a further image", picture, {"-c0", "-y", "-w0", "LONG"}, false},
        {"-y: the search for a further image, the window closed", picture, {"-c0", "-y", "-w0", "LONG"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMachine t;
        const test_support::KeyAssignments users = test_support::give_user_assignments(t.machine.keyboard);
        t.add_file("LONG.jpg", c.start);
        std::filesystem::resize_file(t.directory + "/LONG.jpg", machine::DosFiles::MOST_FILE_BYTES);
        WindowClosedWhileReading window;
        if (c.from_front_end) t.machine.front_end = &window;
        std::future<int> run = std::async(std::launch::async, [&] { return t.run(c.arguments); });
        if (!c.from_front_end) {
            ASSERT_EQ(run.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout) << "ended unbroken";
            t.machine.break_pending = true;
        }
        const auto asked = std::chrono::steady_clock::now();
        ASSERT_EQ(run.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(500));
        EXPECT_EQ(run.get(), 2) << t.output();
        t.machine.front_end = nullptr;
        if (c.from_front_end) {
            EXPECT_EQ(window.reads, WindowClosedWhileReading::CLOSED_AT);
        }
        EXPECT_EQ(t.output().find("ＪＰＥＧファイルが途中で終りました"), std::string::npos) << t.output();
        EXPECT_EQ(test_support::left_held(t.machine, users), "");
        EXPECT_FALSE(t.machine.break_pending);
    }
}

}  // namespace
