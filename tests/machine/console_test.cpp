#include "machine/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

#include "platform/shift_jis.h"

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
