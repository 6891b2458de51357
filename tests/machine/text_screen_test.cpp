#include "machine/text_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "shift_jis/shift_jis.h"

namespace {

using machine::TextScreen;
using Cell = TextScreen::Cell;

void print(TextScreen& screen, const std::string& utf8) {
    std::string sjis = shift_jis::from_utf8(utf8);
    screen.write(sjis.data(), sjis.size());
}

std::string row(const TextScreen& screen, int r) { return shift_jis::to_utf8(screen.row_text(r)); }

TEST(TextScreen, OneByteCharactersTakeOneCellTwoByteOnesTwo) {
    TextScreen screen;
    print(screen, "Az ｱﾞ表a");
    const Cell want[] = {{'A'}, {'z'}, {' '}, {0xB1}, {0xDE}, {0x955C}, {0x955C, true}, {'a'}};
    for (int column = 0; column < 8; ++column) EXPECT_EQ(screen.cell(column, 0), want[column]) << column;
    EXPECT_EQ(screen.cell(8, 0), Cell{});
    EXPECT_EQ(screen.cursor_column(), 8);
    EXPECT_EQ(screen.cursor_row(), 0);
    EXPECT_EQ(row(screen, 0), "Az ｱﾞ表a");
}

TEST(TextScreen, ATwoByteCharacterSplitBetweenWritesStillTakesTwoCells) {
    TextScreen screen;
    std::string sjis = shift_jis::from_utf8("あい");
    for (char byte : sjis) screen.write(&byte, 1);
    EXPECT_EQ(screen.cell(0, 0), (Cell{0x82A0}));
    EXPECT_EQ(screen.cell(1, 0), (Cell{0x82A0, true}));
    EXPECT_EQ(screen.cell(2, 0), (Cell{0x82A2}));
    EXPECT_EQ(screen.cursor_column(), 4);
}

TEST(TextScreen, ControlCharactersMoveTheCursorAndDrawNothing) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string row0, row1;
        int column, row;
    };
    const Case cases[] = {
        {"carriage return", "abc\rX", "Xbc", "", 1, 0},
        {"line feed starts the next line", "abc\ndef", "abc", "def", 3, 1},
        {"backspace steps back without erasing", "abc\b\bX", "aXc", "", 2, 0},
        {"backspace stops at the left edge", "\b\bX", "X", "", 1, 0},
        {"tab goes to the next multiple of 8", "a\tb\tc", "a       b       c", "", 17, 0},
        {"bell and other controls draw nothing", "a\a\x1b\x01" "b", "ab", "", 2, 0},
        {"CR LF as DOS prints it", "ab\r\ncd", "ab", "cd", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextScreen screen;
        screen.write(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(row(screen, 0), c.row0);
        EXPECT_EQ(row(screen, 1), c.row1);
        EXPECT_EQ(screen.cursor_column(), c.column);
        EXPECT_EQ(screen.cursor_row(), c.row);
    }
}

TEST(TextScreen, ALongLineWrapsAndATwoByteCharacterIsNotCutInHalf) {
    TextScreen screen;
    print(screen, std::string(79, '-') + "あx");
    EXPECT_EQ(screen.cell(79, 0), Cell{}) << "the last cell stays blank";
    EXPECT_EQ(screen.cell(0, 1), (Cell{0x82A0}));
    EXPECT_EQ(screen.cell(1, 1), (Cell{0x82A0, true}));
    EXPECT_EQ(screen.cell(2, 1), (Cell{'x'}));

    TextScreen full;
    print(full, std::string(80, '=') + "\nnext");
    EXPECT_EQ(row(full, 0), std::string(80, '='));
    EXPECT_EQ(row(full, 1), "next") << "a line of exactly 80 columns and its LF make one line";
}

TEST(TextScreen, OverwritingHalfOfATwoByteCharacterBlanksTheOtherHalf) {
    TextScreen screen;
    print(screen, "あい\rx");
    EXPECT_EQ(screen.cell(0, 0), (Cell{'x'}));
    EXPECT_EQ(screen.cell(1, 0), Cell{});
    print(screen, "\r   y");
    EXPECT_EQ(screen.cell(2, 0), Cell{' '});
    EXPECT_EQ(screen.cell(3, 0), Cell{'y'});
    EXPECT_EQ(row(screen, 0), "   y");
}

TEST(TextScreen, AFullScreenScrollsUpOneRowPerLine) {
    TextScreen screen;
    for (int line = 0; line < 30; ++line) print(screen, "line " + std::to_string(line) + " 行\n");
    // 30 lines and the empty one after the last LF: the first six have gone off the top.
    for (int r = 0; r < TextScreen::ROWS - 1; ++r) EXPECT_EQ(row(screen, r), "line " + std::to_string(r + 6) + " 行");
    EXPECT_EQ(row(screen, TextScreen::ROWS - 1), "");
    EXPECT_EQ(screen.cursor_row(), TextScreen::ROWS - 1);
    EXPECT_EQ(screen.cursor_column(), 0);
}

TEST(TextScreen, EveryWriteCountsAsAChange) {
    TextScreen screen;
    uint32_t before = screen.changes();
    screen.write("\a", 1);
    screen.write("a", 1);
    EXPECT_EQ(screen.changes(), before + 2);
}

}  // namespace
