// Makes the tables of src/shift_jis/shift_jis_tables.cpp from the C library's converter for
// Microsoft's code page 932, so that the program converts without loading a converter at every
// start and exactly as that converter does: for each single byte and each pair of a lead byte
// and any second byte, the character it stands for; for each character, its bytes. Stops with
// a message where the converter reads the bytes in a way the tables cannot say (a byte other
// than the lead bytes that waits for a second one, a character beyond U+FFFF, a pair that
// makes two characters, characters dropped other than is_dropped says).
//   make_cp932_tables > src/shift_jis/shift_jis_tables.cpp
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "shift_jis/shift_jis.h"
#include "shift_jis/shift_jis_tables.h"

namespace {

[[noreturn]] void stop(const char* why, unsigned value) {
    std::fprintf(stderr, "make_cp932_tables: %s (%04X)\n", why, value);
    std::exit(1);
}

// The whole of `input` converted in one call; false where the converter refuses any of it.
bool convert(iconv_t converter, const std::string& input, std::string& output) {
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char buffer[16];
    char* in = const_cast<char*>(input.data());
    size_t in_left = input.size();
    char* out = buffer;
    size_t out_left = sizeof buffer;
    const bool whole = iconv(converter, &in, &in_left, &out, &out_left) != static_cast<size_t>(-1) && in_left == 0;
    output.assign(buffer, out - buffer);
    return whole;
}

// The one character of a UTF-8 text; stops where there is not exactly one within U+FFFF.
uint16_t only_character(const std::string& utf8, unsigned code) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const uint32_t character = utf8.empty() || utf8.size() != shift_jis::utf8_length(bytes[0])
                                   ? shift_jis::NOT_UTF8
                                   : shift_jis::utf8_character(bytes, utf8.size());
    if (character > 0xFFFF) stop("not one character within U+FFFF", code);
    return static_cast<uint16_t>(character);
}

void print_values(const std::vector<uint16_t>& values) {
    for (size_t k = 0; k < values.size(); ++k)
        std::printf("%s0x%04X,%s", k % 12 == 0 ? "    " : " ", values[k], k % 12 == 11 || k + 1 == values.size() ? "\n" : "");
}

}  // namespace

int main() {
    using namespace shift_jis;
    iconv_t to_unicode = iconv_open("UTF-8", "CP932");
    iconv_t from_unicode = iconv_open("CP932", "UTF-8");
    if (to_unicode == reinterpret_cast<iconv_t>(-1) || from_unicode == reinterpret_cast<iconv_t>(-1))
        stop("no converter for CP932", 0);

    std::vector<uint16_t> single(256, NO_CHARACTER);
    std::vector<uint16_t> pairs;
    std::vector<PairRow> rows;
    std::string text;
    for (unsigned byte = 0; byte < 256; ++byte) {
        const std::string alone(1, static_cast<char>(byte));
        const bool whole = convert(to_unicode, alone, text);
        if (is_lead_byte(static_cast<unsigned char>(byte))) {
            if (whole) stop("a lead byte makes a character alone", byte);
            std::vector<uint16_t> row(256, NO_CHARACTER);
            for (unsigned second = 0; second < 256; ++second) {
                if (!convert(to_unicode, alone + static_cast<char>(second), text)) continue;
                row[second] = only_character(text, byte << 8 | second);
                if (row[second] == NO_CHARACTER) stop("a character the tables use for none", byte << 8 | second);
            }
            unsigned first = 0, past = 256;
            while (first < past && row[first] == NO_CHARACTER) ++first;
            while (past > first && row[past - 1] == NO_CHARACTER) --past;
            if (first == past) first = past = 0;
            if (past - first > 255) stop("a row wider than the tables hold", byte);
            rows.push_back({static_cast<uint8_t>(first), static_cast<uint8_t>(past - first), static_cast<uint16_t>(pairs.size())});
            pairs.insert(pairs.end(), row.begin() + first, row.begin() + past);
        } else if (whole) {
            single[byte] = only_character(text, byte);
            if (single[byte] == NO_CHARACTER) stop("a character the tables use for none", byte);
        } else if (errno == EINVAL) {
            stop("a byte that waits for another", byte);
        }
    }

    std::vector<std::pair<uint16_t, uint16_t>> encodings;
    for (uint32_t value = 0; value <= 0x10FFFF; ++value) {
        if (value >= 0xD800 && value <= 0xDFFF) continue;
        std::string utf8;
        append_utf8(utf8, value);
        const bool converted = convert(from_unicode, utf8, text);
        if (is_dropped(value) != (converted && text.empty())) stop("a character dropped other than the tables say", value);
        if (!converted || text.empty()) continue;
        if (value > 0xFFFF) stop("a character beyond U+FFFF", value);
        if (text.size() > 2) stop("a character of more than two bytes", value);
        const auto first = static_cast<unsigned char>(text[0]);
        encodings.emplace_back(value, text.size() == 1 ? first : first << 8 | static_cast<unsigned char>(text[1]));
    }

    std::printf("// The characters of code page 932 and their bytes, as the C library's converter has them.\n"
                "// Made by tools/make_cp932_tables; do not edit.\n"
                "#include \"shift_jis/shift_jis_tables.h\"\n\n"
                "namespace shift_jis {\n\n"
                "const std::array<uint16_t, 256> SINGLE_BYTE_CHARACTERS{\n");
    print_values(single);
    std::printf("};\n\nconst std::array<PairRow, LEAD_BYTES> PAIR_ROWS{{\n");
    for (const PairRow& row : rows)
        std::printf("    {0x%02X, %u, %u},\n", row.first_second_byte, row.second_bytes, row.first_pair);
    std::printf("}};\n\nnamespace {\n\nconstexpr uint16_t PAIR_LIST[] = {\n");
    print_values(pairs);
    std::printf("};\n\nconstexpr Encoding ENCODING_LIST[] = {\n");
    for (size_t k = 0; k < encodings.size(); ++k)
        std::printf("%s{0x%04X, 0x%04X},%s", k % 5 == 0 ? "    " : " ", encodings[k].first, encodings[k].second,
                    k % 5 == 4 || k + 1 == encodings.size() ? "\n" : "");
    std::printf("};\n\n}  // namespace\n\nconst std::span<const uint16_t> PAIR_CHARACTERS = PAIR_LIST;\n"
                "const std::span<const Encoding> ENCODINGS = ENCODING_LIST;\n\n"
                "}  // namespace shift_jis\n");
    iconv_close(to_unicode);
    iconv_close(from_unicode);
}
