// Writes the part of a Unifont .hex file that the text screen can show: the lines of the code
// points that Shift-JIS codes stand for. The web page fetches this instead of the whole font,
// a quarter of its size, and reads it as the desktop reads the whole.
// Usage: make_font_subset FONT.hex OUT.hex
#include <cstdio>
#include <fstream>
#include <string>
#include <unordered_set>

#include "machine/text_font.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_font_subset FONT.hex OUT.hex\n");
        return 2;
    }
    const std::vector<uint32_t> wanted_list = machine::TextFont::code_points();
    const std::unordered_set<uint32_t> wanted(wanted_list.begin(), wanted_list.end());
    std::ifstream font(argv[1]);
    std::ofstream out(argv[2], std::ios::binary);
    size_t kept = 0;
    for (std::string line; std::getline(font, line);) {
        const size_t colon = line.find(':');
        if (colon == 0 || colon == std::string::npos) continue;
        uint32_t code_point = 0;
        try {
            code_point = static_cast<uint32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
        } catch (const std::exception&) {
            continue;
        }
        if (wanted.count(code_point) == 0) continue;
        out << line << '\n';
        ++kept;
    }
    if (!font.eof() || kept == 0 || !out.flush()) {
        std::fprintf(stderr, "make_font_subset: cannot read %s or write %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
