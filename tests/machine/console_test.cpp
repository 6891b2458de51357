#include "machine/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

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

TEST(Console, PassesShiftJisUnchangedToAPipe) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    ::fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
    machine::Console console;
    console.pass_through_to(pipe_fds[1]);
    std::string text = shift_jis::from_utf8("ファイル名 = 表.jpg\n");
    console.write(text.data(), text.size());
    EXPECT_EQ(read_available(pipe_fds[0]), text);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
}

TEST(Console, ConvertsToUtf8ForATerminalAlsoWhenACharacterIsSplit) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    termios mode;
    ::tcgetattr(terminal, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(terminal, TCSANOW, &mode);
    ::fcntl(master, F_SETFL, O_NONBLOCK);

    machine::Console console;
    console.pass_through_to(terminal);
    std::string text = shift_jis::from_utf8("表示\n");
    console.write(text.data(), 1);  // a lead byte alone
    console.write(text.data() + 1, text.size() - 1);
    EXPECT_EQ(read_available(master), "表示\n");
    EXPECT_EQ(console.output(), text);
    ::close(terminal);
    ::close(master);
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
