// The glyphs of the text screen: GNU Unifont's Japanese set (Debian package unifont), whose 8 x 16
// and 16 x 16 glyphs are close to the PC-98's own text font. The font is read from the package's
// file the first time a glyph is drawn, not built into the program: a run that draws none (no
// window, no snapshot, or the terminal, which shows the text as the terminal's own characters)
// never reads it, and the program stays free of the font's licence terms.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace machine {

class TextFont {
public:
    static constexpr const char* PATH = "/usr/share/unifont/unifont_jp.hex";

    // 16 rows of dots, the leftmost in each row's top bit; `width` 8 or 16 dots.
    struct Glyph {
        std::array<uint16_t, 16> rows{};
        int width = 0;
    };

    // Reads a Unifont .hex file; nullptr, with the reason in `error`, when it cannot be read or
    // holds no glyph.
    static std::unique_ptr<TextFont> read(const std::string& path, std::string& error);

    // The Unicode code point of every Shift-JIS code the text screen can hold, one code after
    // another (U+FFFD for a code that has none): the only glyphs read from a font.
    static std::vector<uint32_t> code_points();

    // The glyph of a text-screen cell's character (TextScreen::Cell::code); nullptr for none.
    const Glyph* glyph(uint16_t code) const;

private:
    static constexpr uint16_t NONE = 0xFFFF;
    std::vector<Glyph> glyphs_;
    std::array<uint16_t, 256> one_byte_{};  // index into glyphs_ by Shift-JIS code
    std::vector<uint16_t> two_byte_;         // by the code less 8000h: (lead - 0x80) * 256 + trail
};

// The font at TextFont::PATH, read at the first call and kept for the process; nullptr, with the
// reason in `error`, when it cannot be read.
const TextFont* text_font(std::string& error);

}  // namespace machine
