// The characters of Microsoft's code page 932, the Shift-JIS of MS-DOS on the PC-98 for every
// character the program prints, and their bytes, as the C library's converter has them
// (src/shift_jis/shift_jis_tables.cpp, made by tools/make_cp932_tables).
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace shift_jis {

// A byte or a pair of bytes that stands for no character (U+FFFF is none in any encoding).
constexpr uint16_t NO_CHARACTER = 0xFFFF;

// The pairs: a lead byte (81h-9Fh, E0h-FCh) and a second byte. Each lead byte's row holds
// the characters of its second bytes from the first that stands for one to the last (with
// NO_CHARACTER between them where a pair stands for none); any other pair stands for none.
constexpr int LEAD_BYTES = (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1);
constexpr int lead_index(unsigned char lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + (0x9F - 0x81 + 1); }
struct PairRow {
    uint8_t first_second_byte;
    uint8_t second_bytes;    // 0 for a lead byte none of whose pairs stands for a character
    uint16_t first_pair;     // where the row starts in PAIR_CHARACTERS
};
extern const std::array<PairRow, LEAD_BYTES> PAIR_ROWS;
extern const std::span<const uint16_t> PAIR_CHARACTERS;

// The character of each byte alone; NO_CHARACTER for a lead byte and for a byte that is none.
extern const std::array<uint16_t, 256> SINGLE_BYTE_CHARACTERS;

// Every character that has bytes, in rising order: one byte as itself, two as lead << 8 | second
// (a character with two forms has the one the converter writes).
struct Encoding {
    uint16_t character;
    uint16_t bytes;
};
extern const std::span<const Encoding> ENCODINGS;

// The characters that are left out, neither written nor replaced: the language tags.
constexpr bool is_dropped(uint32_t character) { return character >= 0xE0000 && character <= 0xE007F; }

}  // namespace shift_jis
