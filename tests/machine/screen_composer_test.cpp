#include "machine/screen_composer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shift_jis/shift_jis.h"
#include "support/board_fixture.h"

namespace {

using machine::TextFont;
using machine::TextScreen;
constexpr int W = machine::BoardDevice::SCREEN_WIDTH;
constexpr int H = machine::BoardDevice::SCREEN_HEIGHT;

// A font of four glyphs, each row telling its number, so that a glyph shown in the wrong place,
// the wrong way round or for the wrong code is seen.
//   A (U+0041) and ｱ (U+FF71, half-width): 8 dots, row r is r + 1 and r + 0x41
//   あ (U+3042): 16 dots, row r is 0x8001 | r << 4
//   × (U+00D7): 8 dots, a diagonal, though its Shift-JIS character is a two-byte one
//   い (U+3044) has a broken line, 表 none.
std::string fixture_font() {
    std::string hex;
    auto glyph = [&](const char* code, int digits, auto row) {
        hex += code;
        hex += ':';
        for (int r = 0; r < 16; ++r) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "%0*X", digits, row(r));
            hex += buffer;
        }
        hex += '\n';
    };
    glyph("0041", 2, [](int r) { return r + 1; });
    glyph("FF71", 2, [](int r) { return r + 0x41; });
    glyph("3042", 4, [](int r) { return 0x8001 | r << 4; });
    glyph("00D7", 2, [](int r) { return 0x80 >> (r % 8); });
    hex += "3044:not a glyph\n";
    return hex;
}

std::unique_ptr<TextFont> read_fixture_font() {
    std::string path = (std::filesystem::temp_directory_path() / ("mirupix-fixture-font-" + std::to_string(getpid()) + ".hex")).string();
    std::ofstream(path, std::ios::binary) << fixture_font();
    std::string error;
    auto font = TextFont::read(path, error);
    EXPECT_NE(font, nullptr) << error;
    std::filesystem::remove(path);
    return font;
}

uint16_t code_of(const char* utf8) {
    std::string sjis = shift_jis::from_utf8(utf8);
    return sjis.size() == 1 ? static_cast<uint8_t>(sjis[0])
                            : static_cast<uint16_t>(static_cast<uint8_t>(sjis[0]) << 8 | static_cast<uint8_t>(sjis[1]));
}

TEST(TextFont, GlyphsAreFoundByTheShiftJisCodeOfTheCell) {
    auto font = read_fixture_font();
    ASSERT_NE(font, nullptr);
    struct Case {
        const char* character;
        int width;
        uint16_t row_5;  // row 5, the leftmost dot in the top bit
    };
    const Case cases[] = {{"A", 8, 6 << 8}, {"ｱ", 8, 0x46 << 8}, {"あ", 16, 0x8051}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        const TextFont::Glyph* glyph = font->glyph(code_of(c.character));
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->width, c.width);
        EXPECT_EQ(glyph->rows[5], c.row_5);
    }
    EXPECT_EQ(font->glyph(code_of("い")), nullptr) << "its line is broken";
    EXPECT_EQ(font->glyph(code_of("表")), nullptr);
    EXPECT_EQ(font->glyph(0xFFFF), nullptr);
    EXPECT_EQ(font->glyph(0x8100), nullptr);
}

TEST(TextFont, AMissingFontSaysWhereItWasLookedForAndWhichPackageHasIt) {
    std::string error;
    EXPECT_EQ(TextFont::read("/no/such/unifont_jp.hex", error), nullptr);
    EXPECT_NE(error.find("/no/such/unifont_jp.hex"), std::string::npos) << error;
    EXPECT_NE(error.find("unifont"), std::string::npos) << error;
}

TEST(TextFont, TheInstalledFontHasEveryCharacterTheProgramPrints) {
    std::string error;
    const TextFont* font = machine::text_font(error);
    ASSERT_NE(font, nullptr) << error << " (scripts/setup installs it)";
    struct Case {
        const char* character;
        int width;
    };
    // Unifont draws a few full-width symbols 8 dots wide; they are centred in their two cells.
    const Case cases[] = {{"A", 8}, {"~", 8}, {"ｱ", 8}, {"ﾟ", 8}, {"あ", 16}, {"表", 16}, {"Ｊ", 16}, {"。", 16}, {"×", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        const TextFont::Glyph* glyph = font->glyph(code_of(c.character));
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->width, c.width);
    }
}

// The board showing a picture whose every pixel tells where it is, in display mode 1.
class ScreenComposerTest : public test_support::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        init();
        ASSERT_EQ(board::set_frame_width(640), board::BOARD_OK);
        ASSERT_EQ(board::set_display_mode(1), board::BOARD_OK);
        uint8_t* frame = m.board.frame_pixels();
        for (int y = 0; y < 808; ++y)
            for (int x = 0; x < 640; ++x) {
                uint8_t* p = frame + (y * 640 + x) * 3;
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(y);
                p[2] = 0x40;
            }
    }
    std::vector<uint8_t> board_screen() const {
        std::vector<uint8_t> rgb(W * H * 3);
        m.board.compose_screen(rgb.data());
        return rgb;
    }
    void print(const std::string& utf8) {
        std::string sjis = shift_jis::from_utf8(utf8);
        m.console.write(sjis.data(), sjis.size());
    }
};

// `screen` with every dot of the glyph drawn white at the cell (column, row).
void expect_glyph_at(const std::vector<uint8_t>& screen, const std::vector<uint8_t>& under, int column, int row,
                     const TextFont::Glyph& glyph, int shift = 0) {
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < glyph.width; ++x) {
            size_t at = (static_cast<size_t>(row * 16 + y) * W + column * 8 + shift + x) * 3;
            bool dot = (glyph.rows[y] << x & 0x8000) != 0;
            std::vector<uint8_t> want = dot ? std::vector<uint8_t>{255, 255, 255}
                                            : std::vector<uint8_t>(under.begin() + at, under.begin() + at + 3);
            ASSERT_EQ(std::vector<uint8_t>(screen.begin() + at, screen.begin() + at + 3), want)
                << "cell " << column << "," << row << " dot " << x << "," << y;
        }
}

TEST_F(ScreenComposerTest, TheTextPlaneIsDrawnWhiteOverThePictureItsBackgroundTransparent) {
    auto font = read_fixture_font();
    ASSERT_NE(font, nullptr);
    TextScreen text;
    std::string sjis = shift_jis::from_utf8("\n\n  Aあｱ表×");
    text.write(sjis.data(), sjis.size());
    std::vector<uint8_t> picture = board_screen();
    std::vector<uint8_t> screen = picture;
    machine::draw_text_plane(text, *font, screen.data());

    expect_glyph_at(screen, picture, 2, 2, *font->glyph(code_of("A")));
    expect_glyph_at(screen, picture, 3, 2, *font->glyph(code_of("あ")));
    expect_glyph_at(screen, picture, 5, 2, *font->glyph(code_of("ｱ")));
    expect_glyph_at(screen, picture, 8, 2, *font->glyph(code_of("×")), 4);
    // Nothing else changed: 表 has no glyph, and the picture has no white.
    size_t dots = 0;
    for (const char* character : {"A", "あ", "ｱ", "×"})
        for (uint16_t dots_of_row : font->glyph(code_of(character))->rows) dots += std::popcount(dots_of_row);
    size_t changed = 0;
    for (size_t i = 0; i < screen.size(); i += 3) changed += screen[i] != picture[i] || screen[i + 2] != picture[i + 2];
    EXPECT_EQ(changed, dots);
}

TEST_F(ScreenComposerTest, TheMonitorShowsTheTextOverThePictureWhileTheTextDisplayIsOn) {
    std::string error;
    const TextFont* font = machine::text_font(error);
    ASSERT_NE(font, nullptr) << error;
    print("ファイル名 = A.JPG\n画像サイズ = 300 X 150\n");
    std::vector<uint8_t> picture = board_screen();
    std::vector<uint8_t> want = picture;
    machine::draw_text_plane(m.console.text_screen, *font, want.data());
    ASSERT_NE(want, picture);

    std::vector<uint8_t> shown(W * H * 3);
    machine::compose_screen(m, shown.data());
    EXPECT_TRUE(shown == want);
    expect_glyph_at(shown, picture, 0, 0, *font->glyph(code_of("フ")));

    m.text_plane_shown = false;
    machine::compose_screen(m, shown.data());
    EXPECT_TRUE(shown == picture) << "--text-plane=off: the board's picture alone";
    m.text_plane_shown = true;
    m.display.text_on = false;
    machine::compose_screen(m, shown.data());
    EXPECT_TRUE(shown == picture) << "the text display off";
}

TEST_F(ScreenComposerTest, InTheCompatibleModeTheTextIsOverBlack) {
    std::string error;
    const TextFont* font = machine::text_font(error);
    ASSERT_NE(font, nullptr) << error;
    ASSERT_EQ(board::set_display_mode(0), board::BOARD_OK);
    print("JPEG Viewer\n");
    std::vector<uint8_t> black(W * H * 3, 0);
    std::vector<uint8_t> shown(W * H * 3, 0x55);
    machine::compose_screen(m, shown.data());
    expect_glyph_at(shown, black, 0, 0, *font->glyph('J'));
    size_t white = 0;
    for (size_t i = 0; i < shown.size(); i += 3) {
        ASSERT_TRUE((shown[i] == 0 || shown[i] == 255) && shown[i] == shown[i + 1] && shown[i] == shown[i + 2]);
        white += shown[i] == 255;
    }
    EXPECT_GT(white, 100u);
    EXPECT_LT(white, 11u * 8 * 16);
}

}  // namespace
