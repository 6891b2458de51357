#include "machine/text_font.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "shift_jis/shift_jis.h"

namespace machine {
namespace {

// The whole of a file, read through the C library (the C++ streams would bring their locales
// into the program); false where it cannot be read.
bool read_whole_file(const std::string& path, std::string& contents) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return false;
    char buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) contents.append(buffer, got);
    return !std::ferror(file.get());
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The code point of a line of a .hex file, "CODE:DOTS"; false when the line has none.
bool parse_code_point(std::string_view line, uint32_t& code_point, std::string_view& dots) {
    size_t colon = line.find(':');
    if (colon == 0 || colon > 6 || colon == std::string_view::npos) return false;
    code_point = 0;
    for (char c : line.substr(0, colon)) {
        int digit = hex_digit(c);
        if (digit < 0) return false;
        code_point = code_point << 4 | static_cast<uint32_t>(digit);
    }
    dots = line.substr(colon + 1);
    if (!dots.empty() && dots.back() == '\r') dots.remove_suffix(1);
    return true;
}

// The dots of a glyph: 32 hex digits for 8 x 16 dots, 64 for 16 x 16.
bool parse_dots(std::string_view dots, TextFont::Glyph& glyph) {
    if (dots.size() != 32 && dots.size() != 64) return false;
    glyph.width = dots.size() == 32 ? 8 : 16;
    size_t digits_per_row = dots.size() / 16;
    for (size_t row = 0; row < 16; ++row) {
        uint32_t value = 0;
        for (size_t i = 0; i < digits_per_row; ++i) {
            int digit = hex_digit(dots[row * digits_per_row + i]);
            if (digit < 0) return false;
            value = value << 4 | static_cast<uint32_t>(digit);
        }
        glyph.rows[row] = static_cast<uint16_t>(glyph.width == 8 ? value << 8 : value);
    }
    return true;
}

// The code point of the first UTF-8 character of `text`, moving past it.
uint32_t take_code_point(std::string_view& text) {
    auto lead = static_cast<unsigned char>(text[0]);
    size_t length = std::min(shift_jis::utf8_length(lead), text.size());
    uint32_t value = length == 1 ? lead : lead & (0x7Fu >> length);
    for (size_t i = 1; i < length; ++i) value = value << 6 | (static_cast<unsigned char>(text[i]) & 0x3Fu);
    text.remove_prefix(length);
    return value;
}

// Every Shift-JIS code the text screen can hold, in one order: the one-byte codes from 20h,
// then each lead byte with its trail bytes (a two-byte code is lead << 8 | trail).
template <typename Visit>
void for_each_code(Visit visit) {
    for (int byte = 0x20; byte <= 0xFF; ++byte)
        if (!shift_jis::is_lead_byte(static_cast<unsigned char>(byte))) visit(static_cast<uint16_t>(byte));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!shift_jis::is_lead_byte(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            if (trail != 0x7F) visit(static_cast<uint16_t>(lead << 8 | trail));
    }
}

constexpr uint32_t REPLACEMENT = 0xFFFD;  // what the Shift-JIS conversion gives for a code it lacks

}  // namespace

std::vector<uint32_t> TextFont::code_points() {
    // Every Shift-JIS code the text screen can hold, each as its Unicode character, one a line.
    std::string codes;
    for_each_code([&](uint16_t code) {
        if (code > 0xFF) codes += static_cast<char>(code >> 8);
        codes += static_cast<char>(code & 0xFF);
        codes += '\n';
    });
    std::string characters = shift_jis::to_utf8(codes);
    std::vector<uint32_t> points;
    for (size_t start = 0; start < characters.size();) {
        size_t end = characters.find('\n', start);
        if (end == std::string::npos) end = characters.size();
        std::string_view line = std::string_view(characters).substr(start, end - start);
        points.push_back(line.empty() ? REPLACEMENT : take_code_point(line));
        start = end + 1;
    }
    return points;
}

std::unique_ptr<TextFont> TextFont::read(const std::string& path, std::string& error) {
    std::string text;
    if (!read_whole_file(path, text)) {
        error = "cannot read the text screen's font " + path + " (Debian package unifont)";
        return nullptr;
    }

    // For each code point of the Basic Multilingual Plane (all the Shift-JIS characters are
    // there): its glyph once found, NONE while wanted, UNWANTED otherwise.
    constexpr uint16_t UNWANTED = NONE - 1;
    std::vector<uint16_t> index_of(0x10000, UNWANTED);
    const std::vector<uint32_t> wanted = code_points();
    for (uint32_t code_point : wanted)
        if (code_point < index_of.size() && code_point != REPLACEMENT) index_of[code_point] = NONE;

    auto font = std::unique_ptr<TextFont>(new TextFont);
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        uint32_t code_point = 0;
        std::string_view dots;
        Glyph glyph;
        if (parse_code_point(std::string_view(text).substr(start, end - start), code_point, dots) &&
            code_point < index_of.size() && index_of[code_point] == NONE && parse_dots(dots, glyph)) {
            index_of[code_point] = static_cast<uint16_t>(font->glyphs_.size());
            font->glyphs_.push_back(glyph);
        }
        start = end + 1;
    }
    if (font->glyphs_.empty()) {
        error = "the text screen's font " + path + " holds no glyph";
        return nullptr;
    }

    auto glyph_of = [&](uint32_t code_point) {
        return code_point < index_of.size() && index_of[code_point] < UNWANTED ? index_of[code_point] : NONE;
    };
    font->one_byte_.fill(NONE);
    font->two_byte_.assign(0x7D * 256, NONE);
    size_t next = 0;
    auto next_wanted = [&] { return next < wanted.size() ? wanted[next++] : REPLACEMENT; };
    for_each_code([&](uint16_t code) {
        uint16_t& slot = code <= 0xFF ? font->one_byte_[code] : font->two_byte_[code - 0x8000];
        slot = glyph_of(next_wanted());
    });
    return font;
}

const TextFont::Glyph* TextFont::glyph(uint16_t code) const {
    uint16_t index = NONE;
    if (code <= 0xFF) index = one_byte_[code];
    else if (code >= 0x8100 && code < 0xFD00) index = two_byte_[code - 0x8000];
    return index == NONE ? nullptr : &glyphs_[index];
}

const TextFont* text_font(std::string& error) {
    static std::string read_error;
    static const std::unique_ptr<TextFont> font = TextFont::read(TextFont::PATH, read_error);
    if (font == nullptr) error = read_error;
    return font.get();
}

}  // namespace machine
