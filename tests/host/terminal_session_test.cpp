// The built program on a real terminal (a tmux pane): the terminal is given back exactly as it
// was however the program ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shift_jis/shift_jis.h"
#include "support/tmux_pane.h"

namespace {

namespace fs = std::filesystem;

using test_support::COLOUR_CELL;
using test_support::short_picture;
using test_support::TmuxPane;

class TerminalSessionTest : public test_support::PaneTest {};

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

    pane->start("--hold=off PIC.JPG");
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

TEST_F(TerminalSessionTest, TheListingsShowOverThePictureAndStayOnTheMainScreenAfterTheRun) {
    machine.add_file("B.JPG", short_picture(1));
    machine.add_file("C.JPG", short_picture(2));
    std::string error;
    ASSERT_TRUE(machine.machine.key_script.load("space space", error)) << error;
    ASSERT_EQ(machine.run({"*.JPG"}), 0);  // the transcript of the same run with nothing shown
    std::string transcript = machine.output();
    ASSERT_NE(transcript.find("C.JPG"), std::string::npos);

    pane->start("--hold=off '*.JPG'");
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

// The English lines of failing runs wait until the terminal is given back, where the alternate
// screen would have taken them away, and come after the transcript, once each.
TEST_F(TerminalSessionTest, TheLinesOfFailingRunsFollowTheTranscriptOnTheMainScreen) {
    std::string picture = short_picture(5);
    machine.add_file("CUT.JPG", picture.substr(0, picture.size() / 2));
    pane->start("CUT.JPG NOTHERE.JPG");
    ASSERT_TRUE(pane->wait_until([&] { return pane->finished(); }));
    EXPECT_EQ(pane->file("code.txt"), "2\n");
    const std::string after = written_lines(pane->text());
    const std::string lines = "mirupix: CUT.JPG: the data ends inside the picture (exit 3)\n"
                              "mirupix: NOTHERE.JPG: cannot be opened (exit 2)\n";
    EXPECT_NE(after.find("ＪＰＥＧファイルをオープンできません。\n" + lines), std::string::npos) << after;
    EXPECT_EQ(after.find("mirupix: CUT.JPG"), after.rfind("mirupix: CUT.JPG")) << after;
}

TEST_F(TerminalSessionTest, RedirectedOutputGetsTheTranscriptWhileTheTerminalShowsThePicture) {
    machine.add_file("B.JPG", short_picture(4));
    ASSERT_EQ(machine.run({"B.JPG"}), 0);
    // In UTF-8, as a file gets it under the pane's UTF-8 locale.
    std::string transcript = shift_jis::to_utf8(machine.machine.console.output());

    // Asked for by name: the terminal, though standard output is a file.
    pane->start("--hold=off B.JPG > out.txt");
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

namespace {

TEST_F(TerminalSessionTest, AutoOnAPipeOrAFileGivesTheListingAndNothingElse) {
    machine.add_file("B.JPG", short_picture(5));
    ASSERT_EQ(machine.run({"B.JPG"}), 0);
    const std::string transcript = shift_jis::to_utf8(machine.machine.console.output());
    struct Case {
        const char* redirection;
        const char* on_the_pane;  // what the pane shows, from the pipe's reader
        const char* quit;         // the key that ends the reader
    };
    const Case cases[] = {
        {"| cat", TITLE, ""},
        {"> list.txt", "", ""},
        {"| less", TITLE, "q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redirection);
        fs::remove(machine.directory + "/done");
        fs::remove(machine.directory + "/list.txt");
        pane = std::make_unique<TmuxPane>(machine.directory);
        // auto, with no display server.
        pane->start(std::string("B.JPG ") + c.redirection, "", true);
        if (*c.on_the_pane != '\0') {
            ASSERT_TRUE(pane->wait_until([&] { return pane->text().find(c.on_the_pane) != std::string::npos; }))
                << pane->text();
        }
        if (*c.quit != '\0') pane->keys(c.quit);
        ASSERT_TRUE(pane->wait_until([&] { return pane->finished(); })) << pane->text();
        EXPECT_EQ(pane->file("code.txt"), "0\n");
        const std::string received = pane->recorded();
        EXPECT_EQ(received.find(COLOUR_CELL), std::string::npos) << "no picture on the terminal";
        EXPECT_EQ(received.find("\x1b[?25l"), std::string::npos) << "the cursor never hidden";
        if (std::string(c.redirection) == "| cat") {
            EXPECT_EQ(received.find("\x1b[?1049h"), std::string::npos) << "no alternate screen";
            EXPECT_EQ(written_lines(pane->text()), written_lines(transcript));
        }
        if (std::string(c.redirection) == "> list.txt") {
            EXPECT_EQ(pane->file("list.txt"), transcript);
            EXPECT_EQ(written_lines(pane->text()), "");
        }
        EXPECT_EQ(pane->file("after.txt"), pane->file("before.txt"));
    }
}

}  // namespace

namespace {

int lines_holding(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, text.find('\n', at))) ++count;
    return count;
}

TEST_F(TerminalSessionTest, TheLastScreenStaysOnTheMainScreenAboveTheTranscript) {
    machine.add_file("B.JPG", short_picture(6));
    machine.add_file("keys.txt", "esc\n");
    ASSERT_EQ(machine.run({"B.JPG"}), 0);
    const std::string transcript = written_lines(shift_jis::to_utf8(machine.machine.console.output()));
    struct Case {
        int columns, rows;
        const char* arguments;
        int picture_rows;  // 0: no last screen
    };
    const Case cases[] = {
        {80, 24, "B.JPG", 23},
        {200, 60, "B.JPG", 59},
        {100, 30, "--keys=keys.txt B.JPG", 0},  // a script, not a person
        {100, 30, "--keys=keys.txt --hold=on B.JPG", 29},
        {100, 30, "--hold=off B.JPG", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows << " " << c.arguments);
        fs::remove(machine.directory + "/done");
        pane = std::make_unique<TmuxPane>(machine.directory);
        pane->resize(c.columns, c.rows);
        pane->start(c.arguments);
        const bool scripted = std::string(c.arguments).starts_with("--keys");
        ASSERT_TRUE(scripted ? pane->wait_until([&] { return pane->finished(); }) : pane->press_until_finished("Escape"))
            << pane->text();
        EXPECT_EQ(pane->file("code.txt"), "0\n");
        EXPECT_EQ(pane->screen_state(), "0 1");
        EXPECT_EQ(pane->file("after.txt"), pane->file("before.txt"));
        const std::string history = pane->history();
        EXPECT_EQ(lines_holding(history, "\xe2\x96\x80"), c.picture_rows) << history;
        EXPECT_EQ(pane->capture().find(COLOUR_CELL) != std::string::npos, c.picture_rows > 0)
            << "the picture's last rows still on the screen above the transcript";
        const std::string lines = written_lines(history);
        EXPECT_TRUE(lines.ends_with(transcript)) << lines;
        if (c.picture_rows > 0) {
            // The listing over the picture, then the transcript under it.
            const size_t over = history.find("ファイル名 = B.JPG");
            EXPECT_LT(over, history.find("\xe2\x96\x80", history.find('\n', over)));
            EXPECT_EQ(lines_holding(history, "ファイル名 = B.JPG"), 2);
        }
    }
}

}  // namespace
