// The font subset the web page fetches draws every character of the text screen exactly as the
// whole font does, and leaves out what the text screen can never show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "machine/text_font.h"

namespace {

using machine::TextFont;

TEST(MakeFontSubset, GivesEveryTextScreenGlyphOfTheWholeFont) {
    if (!std::filesystem::exists(TextFont::PATH)) GTEST_SKIP() << "no " << TextFont::PATH;
    const std::filesystem::path tool = std::filesystem::path(MIRUPIX_BINARY).parent_path() / "make_font_subset";
    const std::filesystem::path subset = std::filesystem::temp_directory_path() / "mirupix_font_subset_test.hex";
    const std::string command = tool.string() + " " + TextFont::PATH + " " + subset.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::string error;
    const auto whole = TextFont::read(TextFont::PATH, error);
    const auto part = TextFont::read(subset.string(), error);
    ASSERT_NE(whole, nullptr) << error;
    ASSERT_NE(part, nullptr) << error;
    int glyphs = 0;
    for (uint32_t code = 0; code < 0xFD00; ++code) {
        const TextFont::Glyph* want = whole->glyph(static_cast<uint16_t>(code));
        const TextFont::Glyph* got = part->glyph(static_cast<uint16_t>(code));
        ASSERT_EQ(want == nullptr, got == nullptr) << std::hex << code;
        if (want == nullptr) continue;
        EXPECT_EQ(want->width, got->width) << std::hex << code;
        EXPECT_EQ(want->rows, got->rows) << std::hex << code;
        ++glyphs;
    }
    EXPECT_GT(glyphs, 7000);  // JIS X 0208's kanji and kana, and the one-byte codes
    // The whole font holds tens of thousands of glyphs more; the subset only those.
    EXPECT_LT(std::filesystem::file_size(subset) * 4, std::filesystem::file_size(TextFont::PATH));
    std::filesystem::remove(subset);
}

}  // namespace
