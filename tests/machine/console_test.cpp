#include "machine/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "shift_jis/shift_jis.h"

namespace {

std::string read_available(int fd) {
    std::string bytes;
    char buffer[256];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(got));
    return bytes;
}

TEST(Console, KeepsTheBytesForTestsUnlessToldNotTo) {
    machine::Console console;
    console.write("ab", 2);
    console.write("\x82\xA0", 2);
    EXPECT_EQ(console.output(), "ab\x82\xA0");
    machine::Console quiet;
    quiet.keep_output = false;
    quiet.write("ab", 2);
    EXPECT_EQ(quiet.output(), "");
}

// A pipe, a file and a terminal are alike to the console: only the chosen encoding counts.
TEST(Console, WritesTheChosenEncodingAlsoWhenACharacterIsSplit) {
    std::string text = shift_jis::from_utf8("ファイル名 = 表.jpg\n");
    const std::pair<machine::ConsoleEncoding, std::string> cases[] = {
        {machine::ConsoleEncoding::shift_jis, text},
        {machine::ConsoleEncoding::utf8, "ファイル名 = 表.jpg\n"},
    };
    for (const auto& [encoding, expected] : cases) {
        int pipe_fds[2];
        ASSERT_EQ(::pipe(pipe_fds), 0);
        ::fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
        machine::Console console;
        console.pass_through_to(pipe_fds[1], encoding);
        console.write(text.data(), 1);  // a lead byte alone
        console.write(text.data() + 1, text.size() - 1);
        EXPECT_EQ(read_available(pipe_fds[0]), expected);
        EXPECT_EQ(console.output(), text) << "tests see the program's own bytes";
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
    }
}

// The message a failing run ends on is its last line with text, however the program's writes
// cut it, and whatever stands before it on the same line.
TEST(Console, KeepsTheLastLineWithText) {
    struct Case {
        std::vector<std::string> writes;
        std::string last_line;
    };
    const std::string long_line(3000, 'x');
    const Case cases[] = {
        {{}, ""},
        {{"title\n", "message\n"}, "message"},
        {{"title\nmess", "age\n"}, "message"},
        {{"title\n", "no line feed"}, "no line feed"},
        {{"message\n", "\n\n", "\n"}, "message"},
        {{"title\n", "RST0: ", "RST1: ", "bad data\n"}, "RST0: RST1: bad data"},
        {{"one\ntwo\nthree\n"}, "three"},
        {{"one\n", "two"}, "two"},
        {{"one\n", "\n", "two"}, "two"},
    };
    for (const Case& c : cases) {
        machine::Console console;
        console.keep_output = false;
        for (const std::string& piece : c.writes) console.write(piece.data(), piece.size());
        EXPECT_EQ(console.last_line(), c.last_line) << c.writes.size() << " writes";
    }
    // A line longer than what is kept keeps its end.
    machine::Console console;
    for (int k = 0; k < 4; ++k) console.write(long_line.data(), long_line.size());
    console.write("end\n", 4);
    EXPECT_GE(console.last_line().size(), machine::Console::LAST_LINE_KEPT);
    EXPECT_LE(console.last_line().size(), 2 * machine::Console::LAST_LINE_KEPT);
    EXPECT_EQ(console.last_line().substr(console.last_line().size() - 4), "xend");
}

}  // namespace

namespace {

TEST(Console, WhatIsWrittenGoesOnTheTextScreen) {
    machine::Console console;
    console.keep_output = false;
    std::string text = shift_jis::from_utf8("画像サイズ = 8 X 8\n");
    console.write(text.data(), 5);  // a two-byte character split between two writes
    console.write(text.data() + 5, text.size() - 5);
    EXPECT_EQ(console.text_screen.row_text(0), shift_jis::from_utf8("画像サイズ = 8 X 8"));
    EXPECT_EQ(console.text_screen.cursor_row(), 1);
}

}  // namespace
