#include "host/half_block_picture.h"

#include <gtest/gtest.h>

#include <vector>

#include "shift_jis/shift_jis.h"
#include "support/cell_screen.h"

namespace {

using test_support::Rgb;

constexpr int W = 640;
constexpr int H = 400;
constexpr Rgb RED{255, 0, 0}, GREEN{0, 255, 0}, BLUE{0, 0, 255}, WHITE{255, 255, 255};

// A screen of four quadrants: red, green above; blue, white below.
std::vector<uint8_t> quadrants() {
    std::vector<uint8_t> screen(W * H * 3);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Rgb& c = y < H / 2 ? (x < W / 2 ? RED : GREEN) : (x < W / 2 ? BLUE : WHITE);
            std::copy(c.begin(), c.end(), screen.begin() + (y * W + x) * 3);
        }
    return screen;
}

test_support::CellScreen render(const std::vector<uint8_t>& screen, int columns, int rows) {
    std::string out;
    host::append_half_block_picture(screen.data(), nullptr, columns, rows, host::PictureArea::screen, out);
    return test_support::play_cells(out, columns, rows);
}

TEST(HalfBlockPicture, FillsTheTerminalWithTheScreenKeepingItsShape) {
    struct Case {
        int columns, rows;
        int left, top, width, cell_rows;  // where the picture must land
    };
    const Case cases[] = {
        {64, 20, 0, 0, 64, 20},    // exactly 64 x 40 target pixels
        {100, 20, 18, 0, 64, 20},  // wide terminal: limited by the rows, centred across
        {64, 40, 0, 10, 64, 20},   // tall terminal: limited by the columns, centred down
        {640, 200, 0, 0, 640, 200},  // one screen pixel per half cell
        {1280, 400, 0, 0, 1280, 400},  // larger than the screen: pixels repeat
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
        auto cells = render(quadrants(), c.columns, c.rows);
        EXPECT_EQ(cells.half_blocks(), c.width * c.cell_rows);
        for (int row = 0; row < c.rows; ++row)
            for (int column = 0; column < c.columns; ++column) {
                bool inside = column >= c.left && column < c.left + c.width && row >= c.top &&
                              row < c.top + c.cell_rows;
                ASSERT_EQ(cells.at(column, row).half_block, inside) << column << "," << row;
            }
        auto expect = [&](int column, int row, const Rgb& colour) {
            const auto& cell = cells.at(c.left + column, c.top + row);
            EXPECT_EQ(cell.foreground, colour) << column << "," << row;
            EXPECT_EQ(cell.background, colour) << column << "," << row;
            EXPECT_FALSE(cell.default_background);
        };
        expect(0, 0, RED);
        expect(c.width / 2 - 1, c.cell_rows / 2 - 1, RED);
        expect(c.width / 2, 0, GREEN);
        expect(c.width - 1, 0, GREEN);
        expect(0, c.cell_rows - 1, BLUE);
        expect(c.width / 2 - 1, c.cell_rows / 2, BLUE);
        expect(c.width - 1, c.cell_rows - 1, WHITE);
    }
}

TEST(HalfBlockPicture, UpperAndLowerHalvesOfACellAreSeparatePixels) {
    // Stripes of one screen line: at one screen line per half cell, every cell is white over black.
    std::vector<uint8_t> screen(W * H * 3, 0);
    for (int y = 0; y < H; y += 2) std::fill_n(screen.begin() + y * W * 3, W * 3, 255);
    auto cells = render(screen, 640, 200);
    for (int column : {0, 333, 639}) {
        for (int row : {0, 100, 199}) {
            EXPECT_EQ(cells.at(column, row).foreground, WHITE);
            EXPECT_EQ(cells.at(column, row).background, (Rgb{0, 0, 0}));
        }
    }
}

TEST(HalfBlockPicture, AveragesThePixelsACellCovers) {
    // A one-pixel checkerboard of white and black shrinks to an even grey.
    std::vector<uint8_t> screen(W * H * 3);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) std::fill_n(screen.begin() + (y * W + x) * 3, 3, (x + y) % 2 ? 255 : 0);
    auto cells = render(screen, 80, 25);
    EXPECT_EQ(cells.at(40, 12).foreground, (Rgb{127, 127, 127}));
    EXPECT_EQ(cells.at(40, 12).background, (Rgb{127, 127, 127}));
}

TEST(HalfBlockPicture, AnOddPictureHeightLeavesTheLastLowerHalfEmpty) {
    // 56 columns give 35 target lines: 18 cell rows, the last with only its upper half.
    auto cells = render(quadrants(), 56, 30);
    int top = (30 - 18) / 2;
    EXPECT_TRUE(cells.at(0, top + 17).half_block);
    EXPECT_TRUE(cells.at(0, top + 17).default_background);
    EXPECT_EQ(cells.at(0, top + 17).foreground, BLUE);
    EXPECT_FALSE(cells.at(0, top + 16).default_background);
    EXPECT_FALSE(cells.at(0, top + 18).half_block);
}

TEST(HalfBlockPicture, ATinyOrEmptyTerminalIsHandled) {
    EXPECT_EQ(render(quadrants(), 1, 1).half_blocks(), 1);
    std::string out;
    host::append_half_block_picture(quadrants().data(), nullptr, 0, 24, host::PictureArea::screen, out);
    host::append_half_block_picture(quadrants().data(), nullptr, 80, 0, host::PictureArea::screen, out);
    EXPECT_EQ(out, "");
}

}  // namespace

namespace {

// The picture and the text screen over it, as the terminal front end draws them.
test_support::CellScreen render_with_text(const machine::TextScreen& text, int columns, int rows) {
    std::vector<uint8_t> screen = quadrants();
    std::string out;
    host::append_half_block_picture(screen.data(), &text, columns, rows, host::PictureArea::screen, out);
    return test_support::play_cells(out, columns, rows);
}

machine::TextScreen text_of(const std::string& utf8) {
    machine::TextScreen text;
    std::string sjis = shift_jis::from_utf8(utf8);
    text.write(sjis.data(), sjis.size());
    return text;
}

TEST(HalfBlockPicture, TheTextRowsAreTerminalCharactersAtTheirPlaceOverThePicture) {
    // 100 x 30: the picture 96 x 30 cells from column 2; the text's 80 columns from column 10,
    // its 25 rows spread over the 30.
    std::string lines = "ファイル名 = A.JPG\n";
    for (int r = 1; r < 24; ++r) lines += "\n";
    lines += "                                                                     ＪＰＥＧ ｱ";
    auto cells = render_with_text(text_of(lines), 100, 30);
    EXPECT_EQ(cells.row_text(0), "ファイル名 = A.JPG");
    EXPECT_EQ(cells.at(10, 0).character, "フ");
    EXPECT_EQ(cells.at(12, 0).character, "ァ") << "a two-byte character takes two cells";
    EXPECT_EQ(cells.at(22, 0).character, " ") << "the spaces between words are written too";
    EXPECT_TRUE(cells.at(9, 0).half_block) << "the picture left of the text";
    EXPECT_TRUE(cells.at(10 + 18, 0).half_block) << "and right of its last character";
    EXPECT_EQ(cells.row_text(24 * 30 / 25), "ＪＰＥＧ ｱ");
    EXPECT_EQ(cells.at(10 + 69, 28).character, "Ｊ");
    EXPECT_EQ(cells.at(10 + 78, 28).character, "ｱ");
    for (int row : {1, 2, 27, 29}) EXPECT_EQ(cells.row_text(row), "") << row;
    // White on the picture's own colour under the cell: red at the top left, white at the right.
    EXPECT_EQ(cells.at(10, 0).foreground, WHITE);
    EXPECT_EQ(cells.at(10, 0).background, RED);
    EXPECT_EQ(cells.at(10 + 78, 28).background, WHITE);
    EXPECT_EQ(cells.at(10 + 69, 28).background, WHITE);
    EXPECT_FALSE(cells.at(10 + 70, 28).half_block) << "the right half of Ｊ is left to it, never drawn over";
}

TEST(HalfBlockPicture, AShortTerminalShowsTheTextRowsUpToTheCursor) {
    std::string lines;
    for (int line = 0; line < 30; ++line) lines += "line " + std::to_string(line) + "\n";
    // 80 x 20: the picture 64 x 20 cells; rows 5 to 24 of the text screen (the cursor's the last).
    auto cells = render_with_text(text_of(lines), 80, 20);
    EXPECT_EQ(cells.row_text(0), "line 11");
    EXPECT_EQ(cells.row_text(18), "line 29");
    EXPECT_EQ(cells.row_text(19), "");
    auto top = render_with_text(text_of("first\nsecond\n"), 80, 20);
    EXPECT_EQ(top.row_text(0), "first");
    EXPECT_EQ(top.row_text(1), "second");
}

TEST(HalfBlockPicture, BelowEightyColumnsThePictureAlone) {
    auto cells = render_with_text(text_of("MIRUPIX\n"), 79, 40);
    EXPECT_EQ(cells.half_blocks(), 79 * 25);
    EXPECT_EQ(cells.row_text(7), "");
}

TEST(HalfBlockPicture, NoControlCodeReachesTheTerminalFromTheTextScreen) {
    // Every one-byte code the text screen holds: none may come out as a C1 control (U+0080 to
    // U+009F), which a terminal would obey rather than show.
    machine::TextScreen text;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        if (shift_jis::is_lead_byte(static_cast<unsigned char>(byte))) continue;
        char one = static_cast<char>(byte);
        text.write(&one, 1);
    }
    std::string out;
    host::append_half_block_picture(quadrants().data(), &text, 80, 25, host::PictureArea::screen, out);
    for (int second = 0x80; second <= 0x9F; ++second)
        EXPECT_EQ(out.find(std::string{'\xc2', static_cast<char>(second)}), std::string::npos) << second;
    EXPECT_EQ(test_support::play_cells(out, 80, 25).row_text(0).substr(0, 9), "\xef\xbf\xbd" "\xef\xbf\xbd" "｡")
        << "0x80 and 0xA0 have no character";
}

}  // namespace

namespace {

TEST(HalfBlockPicture, TextBesideAShortTerminalsPictureIsErasedWhenTheTextGoes) {
    // A short terminal's picture is narrower than the text screen's 80 columns: the text reaches
    // the cells beside it, which the picture alone must not leave holding bits of the listing.
    struct Case {
        int columns, rows;
        int picture_columns;
    };
    const Case cases[] = {{80, 24, 76}, {100, 20, 64}, {120, 10, 32}};
    std::string lines;
    for (int line = 0; line < 25; ++line) lines += (line > 0 ? "\n" : "") + std::string(79, static_cast<char>('A' + line));
    const machine::TextScreen text = text_of(lines);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
        std::string out;
        host::append_half_block_picture(quadrants().data(), &text, c.columns, c.rows, host::PictureArea::screen, out);
        const auto with_text = test_support::play_cells(out, c.columns, c.rows);
        for (int row = 0; row < c.rows; ++row) ASSERT_EQ(with_text.row_text(row).size(), 79u) << row;
        host::append_half_block_picture(quadrants().data(), nullptr, c.columns, c.rows, host::PictureArea::screen, out);
        const auto cells = test_support::play_cells(out, c.columns, c.rows);
        EXPECT_EQ(cells.half_blocks(), c.picture_columns * c.rows);
        for (int row = 0; row < c.rows; ++row) EXPECT_EQ(cells.row_text(row), "") << row;
    }
}

}  // namespace

namespace {

TEST(HalfBlockPicture, BelowTheCursorTheSameCellsFromTheCursorsRowAndTheCursorOnTheRowAfter) {
    // The picture below the cursor is the picture a screen of its own rows shows; the terminal
    // scrolls it up as far as it and the row after it need.
    struct Case {
        int columns, rows;  // the size the picture is drawn for
        int picture_rows;   // the rows it takes
        int screen_rows;    // the terminal's
        int cursor_row;     // where the cursor stands before
        int top;            // the picture's first row after
    };
    const Case cases[] = {
        {100, 29, 29, 30, 0, 0},
        {100, 29, 29, 30, 20, 0},  // scrolled up 20 rows
        {64, 40, 20, 24, 3, 3},    // a tall terminal: not centred down
        {64, 40, 20, 24, 5, 3},
        {80, 23, 23, 24, 23, 0},
    };
    const machine::TextScreen text = text_of("MIRUPIX\nファイル名 = A.JPG\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows << " from row " << c.cursor_row);
        std::string reference;
        host::append_half_block_picture(quadrants().data(), &text, c.columns, c.picture_rows, host::PictureArea::screen,
                                        reference);
        const auto expected = test_support::play_cells(reference, c.columns, c.picture_rows);
        // What an earlier command left on the screen, then the cursor at the start of a row.
        std::string out;
        for (int row = 0; row < c.screen_rows; ++row) out += "\x1b[" + std::to_string(row + 1) + ";1Hearlier";
        out += "\x1b[" + std::to_string(c.cursor_row + 1) + ";1H";
        host::append_half_block_picture(quadrants().data(), &text, c.columns, c.rows, host::PictureArea::below_cursor, out);
        out += "@";
        const auto cells = test_support::play_cells(out, c.columns, c.screen_rows);
        for (int row = 0; row < c.picture_rows; ++row)
            for (int column = 0; column < c.columns; ++column) {
                const auto& got = cells.at(column, c.top + row);
                const auto& want = expected.at(column, row);
                ASSERT_EQ(got.half_block, want.half_block) << column << "," << row;
                ASSERT_EQ(got.character, want.character) << column << "," << row;
                if (want.half_block) {
                    ASSERT_EQ(got.foreground, want.foreground) << column << "," << row;
                    ASSERT_EQ(got.background, want.background) << column << "," << row;
                }
            }
        EXPECT_EQ(cells.at(0, c.top + c.picture_rows).character, "@") << "the cursor at the start of the row after";
        if (c.top > 0) {
            EXPECT_EQ(cells.row_text(c.top - 1), "earlier") << "what was above stays";
        }
    }
}

}  // namespace
