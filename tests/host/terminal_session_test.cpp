// The built program on a real terminal (a tmux pane): the terminal is given back exactly as it
// was however the program ends.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/shift_jis.h"
#include "support/libjpeg_codec.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;

bool have_tmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// One tmux server of our own (a fresh one for each pane: a server being killed may still answer),
// with one pane of 100 x 30 running a shell script.
class TmuxPane {
    static inline int panes = 0;

public:
    explicit TmuxPane(const std::string& directory)
        : directory_(directory), socket_("mirupix-test-" + std::to_string(getpid()) + "-" + std::to_string(++panes)) {}
    ~TmuxPane() { tmux("kill-server"); }

    // Runs the program in the pane with these arguments (and redirections): the modes of the
    // terminal before and after, and the exit code, go to files of the directory.
    void start(const std::string& arguments, const std::string& display = "--display=terminal") {
        std::ofstream script(directory_ + "/run.sh");
        script << "cd '" << directory_ << "'\n"
               << "unset DISPLAY WAYLAND_DISPLAY\n"
               << "export LC_ALL=C.UTF-8\n"  // a UTF-8 terminal, and files in UTF-8
               << "stty -a > before.txt\n"
               << "'" << MIRUPIX_BINARY << "' " << display << " " << arguments << "\n"
               << "echo $? > code.txt\n"
               << "stty -a > after.txt\n"
               << "touch done\n"
               << "exec sleep 600\n";
        script.close();
        tmux("new-session -d -x 100 -y 30 -s pane \"sh '" + directory_ + "/run.sh'\"");
    }
    void keys(const std::string& keys) { tmux("send-keys -t pane " + keys); }
    // What the pane shows, with its colours as escape sequences.
    std::string capture() {
        tmux("capture-pane -e -p -t pane > '" + directory_ + "/pane.txt'");
        return test_support::read_file(directory_ + "/pane.txt");
    }
    // The same as plain text.
    std::string text() {
        tmux("capture-pane -p -t pane > '" + directory_ + "/pane.txt'");
        return test_support::read_file(directory_ + "/pane.txt");
    }
    // Waits (up to half a minute) until `probe` holds.
    template <typename Probe>
    bool wait_until(Probe probe) {
        for (int i = 0; i < 600; ++i) {
            if (probe()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    bool finished() { return fs::exists(directory_ + "/done"); }
    // The Viewer drops the keys that come before it starts, so the key is pressed again until
    // `done` holds; but only every few seconds, since a key taken late would count twice: at the
    // next file, or echoed onto the main screen after the program gave the terminal back.
    template <typename Probe>
    bool press_until(const std::string& key, Probe done) {
        int polls = 0;
        return wait_until([&] {
            if (done()) return true;
            if (polls++ % 100 == 0) keys(key);
            return false;
        });
    }
    bool press_until_finished(const std::string& key) {
        return press_until(key, [this] { return finished(); });
    }
    std::string file(const std::string& name) { return test_support::read_file(directory_ + "/" + name); }

private:
    int tmux(const std::string& command) {
        return std::system(("tmux -L " + socket_ + " -f /dev/null " + command + " 2>/dev/null").c_str());
    }
    std::string directory_;
    std::string socket_;
};

class TerminalSessionTest : public testing::Test {
protected:
    void SetUp() override {
        if (!have_tmux()) GTEST_SKIP() << "tmux is not installed: no terminal session tests";
        pane = std::make_unique<TmuxPane>(machine.directory);
    }
    test_support::TestMachine machine;  // only for its scratch directory
    std::unique_ptr<TmuxPane> pane;
};

constexpr char TITLE[] = "JPEG Viewer for Chromaplane";

TEST_F(TerminalSessionTest, EveryWayOutLeavesTheTerminalAsItWas) {
    struct Case {
        const char* name;
        const char* arguments;
        bool press_break;
        const char* code;
    };
    const Case cases[] = {
        {"normal end", "--keys=keys.txt PIC.JPG", false, "0"},
        {"usage", "", false, "1"},
        {"file not found", "NOTHERE.JPG", false, "2"},
        {"break key", "PIC.JPG", true, "2"},
        // No start of image: read to its end, for seconds, unless the break key reaches the read.
        {"break key while a long file is read", "LONG.JPG", true, "2"},
    };
    machine.add_file("keys.txt", "space\n");
    machine.add_file("PIC.JPG", std::string("\xff\xd8\xff\xd9", 4));
    machine.add_file("LONG.JPG", "");
    fs::resize_file(machine.directory + "/LONG.JPG", 0xFFFFFFFF);  // sparse
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(machine.directory + "/done");
        pane = std::make_unique<TmuxPane>(machine.directory);
        pane->start(c.arguments);
        if (c.press_break) {
            ASSERT_TRUE(pane->wait_until([&] { return pane->text().find(TITLE) != std::string::npos; }));
            pane->keys("C-c");
        }
        ASSERT_TRUE(pane->wait_until([&] { return pane->finished(); }));
        EXPECT_EQ(pane->file("code.txt"), std::string(c.code) + "\n");
        EXPECT_EQ(pane->file("after.txt"), pane->file("before.txt"));
        EXPECT_NE(pane->file("before.txt").find("icanon"), std::string::npos);
        // The main screen, with the listing, is what the pane shows afterwards.
        EXPECT_NE(pane->text().find(TITLE), std::string::npos);
    }
}

}  // namespace

namespace {

// Records whether the text display was ever off at a front-end call of a run.
struct TextWatch final : machine::FrontEnd {
    bool saw_text_off = false;
    void poll(machine::Machine& m) override { saw_text_off |= !m.display.text_on; }
    void wait_for_key(machine::Machine& m) override {
        poll(m);
        m.keyboard.key_down(machine::HostKey::character, 0x1B);
    }
};

TEST_F(TerminalSessionTest, ThePictureShowsInColourCellsAndTheListingAfterIt) {
    test_support::EncodeOptions options;
    options.width = 640;
    options.height = 480;
    machine.add_file("PIC.JPG", test_support::encode_jpeg(options, test_support::test_pattern(640, 480, 3)));
    TextWatch watch;
    machine.machine.front_end = &watch;
    machine.run({"PIC.JPG"});
    machine.machine.front_end = nullptr;
    if (!watch.saw_text_off) GTEST_SKIP() << "the program does not switch the text display off yet";

    pane->start("PIC.JPG");
    // Colour cells on the alternate screen, the listing over them until the text display goes off
    // at line 192.
    ASSERT_TRUE(pane->wait_until([&] {
        return pane->capture().find("\x1b[38;2;") != std::string::npos && pane->text().find(TITLE) == std::string::npos;
    })) << pane->text();
    ASSERT_TRUE(pane->press_until_finished("Escape"));
    EXPECT_EQ(pane->file("code.txt"), "0\n");
    EXPECT_EQ(pane->file("after.txt"), pane->file("before.txt"));
    std::string after = pane->capture();
    EXPECT_NE(after.find(TITLE), std::string::npos);
    EXPECT_EQ(after.find("\x1b[38;2;"), std::string::npos);
}

}  // namespace

namespace {

// The lines that show something, each without its trailing blanks and control characters (a
// bell shows nothing).
std::string written_lines(const std::string& capture) {
    std::string lines;
    size_t start = 0;
    while (start < capture.size()) {
        size_t end = capture.find('\n', start);
        if (end == std::string::npos) end = capture.size();
        std::string line = capture.substr(start, end - start);
        std::erase_if(line, [](char c) { return static_cast<unsigned char>(c) < ' '; });
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) lines += line + "\n";
        start = end + 1;
    }
    return lines;
}

// A picture under 193 lines leaves the text display on: the listing stays over it.
std::string short_picture(unsigned seed) {
    test_support::EncodeOptions options;
    options.width = 300;
    options.height = 150;
    return test_support::encode_jpeg(options, test_support::test_pattern(300, 150, 3, seed));
}

constexpr char COLOUR_CELL[] = "\x1b[38;2;";

TEST_F(TerminalSessionTest, TheListingsShowOverThePictureAndStayOnTheMainScreenAfterTheRun) {
    machine.add_file("B.JPG", short_picture(1));
    machine.add_file("C.JPG", short_picture(2));
    std::string error;
    ASSERT_TRUE(machine.machine.key_script.load("space space", error)) << error;
    ASSERT_EQ(machine.run({"*.JPG"}), 0);  // the transcript of the same run with nothing shown
    std::string transcript = machine.output();
    ASSERT_NE(transcript.find("C.JPG"), std::string::npos);

    pane->start("'*.JPG'");
    // The first picture, 300 x 150, is up with its listing over it.
    ASSERT_TRUE(pane->wait_until([&] {
        return pane->capture().find(COLOUR_CELL) != std::string::npos &&
               pane->text().find("ファイル名 = B.JPG") != std::string::npos;
    })) << pane->text();
    EXPECT_NE(pane->text().find(TITLE), std::string::npos);
    // Space at the second file would end the run: space until the second file is up.
    ASSERT_TRUE(pane->press_until("Space", [&] { return pane->text().find("ファイル名 = C.JPG") != std::string::npos; }))
        << pane->text();
    // The listing is printed before the picture is drawn, and the terminal is redrawn a frame later.
    EXPECT_TRUE(pane->wait_until([&] { return pane->capture().find(COLOUR_CELL) != std::string::npos; }))
        << "the second picture is up";
    EXPECT_NE(pane->text().find("ファイル名 = B.JPG"), std::string::npos) << "the first listing is still on the text screen";
    ASSERT_TRUE(pane->press_until_finished("Escape"));
    EXPECT_EQ(pane->file("code.txt"), "0\n");
    EXPECT_EQ(pane->capture().find(COLOUR_CELL), std::string::npos);
    EXPECT_EQ(written_lines(pane->text()), written_lines(transcript)) << "everything printed, in order";
}

TEST_F(TerminalSessionTest, ATruncatedFilesMessageIsOnTheMainScreenAfterTheRun) {
    std::string picture = short_picture(3);
    machine.add_file("CUT.JPG", picture.substr(0, picture.size() / 2));
    pane->start("CUT.JPG");
    ASSERT_TRUE(pane->wait_until([&] { return pane->finished(); }));
    EXPECT_EQ(pane->file("code.txt"), "3\n");
    std::string after = pane->text();
    EXPECT_NE(after.find("ファイル名 = CUT.JPG"), std::string::npos) << after;
    EXPECT_NE(after.find("ＪＰＥＧファイルが途中で終りました。"), std::string::npos) << after;
    EXPECT_EQ(pane->file("after.txt"), pane->file("before.txt"));
}

TEST_F(TerminalSessionTest, RedirectedOutputGetsTheTranscriptWhileTheTerminalShowsThePicture) {
    machine.add_file("B.JPG", short_picture(4));
    ASSERT_EQ(machine.run({"B.JPG"}), 0);
    // In UTF-8, as a file gets it under the pane's UTF-8 locale.
    std::string transcript = shift_jis::to_utf8(machine.machine.console.output());

    // auto, with no display server: the terminal, though standard output is a file.
    pane->start("B.JPG > out.txt", "");
    // The Viewer rings the bell when it starts: the picture is whole.
    ASSERT_TRUE(pane->wait_until([&] { return pane->file("out.txt").ends_with('\a'); }));
    // The terminal is redrawn at most a frame after the bell.
    EXPECT_TRUE(pane->wait_until([&] {
        return pane->capture().find(COLOUR_CELL) != std::string::npos &&
               pane->text().find("ファイル名 = B.JPG") != std::string::npos;
    })) << pane->text();
    EXPECT_EQ(pane->file("out.txt"), transcript) << "written as the program prints it";
    ASSERT_TRUE(pane->press_until_finished("Escape"));
    EXPECT_EQ(pane->file("code.txt"), "0\n");
    EXPECT_EQ(pane->file("out.txt"), transcript);
    EXPECT_EQ(pane->text().find("B.JPG"), std::string::npos) << "the listing went to the file alone";
    EXPECT_EQ(pane->file("after.txt"), pane->file("before.txt"));
}

}  // namespace
