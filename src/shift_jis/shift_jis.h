// Conversions between UTF-8 (the host's text and the program's source) and Shift-JIS (what
// the program and a PC-98 user's files speak).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace shift_jis {

// Characters with no Shift-JIS form become '?'.
std::string from_utf8(std::string_view utf8);
// Bytes that are not Shift-JIS become U+FFFD.
std::string to_utf8(std::string_view sjis);

// True for the first byte of a two-byte Shift-JIS character.
constexpr bool is_lead_byte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The character of the `length` bytes at `bytes` (utf8_length of the first), NOT_UTF8 where they
// are no UTF-8 of one: a byte that begins none, a byte after the first that is no continuation, a
// longer form than the character needs, a surrogate, a value past U+10FFFF.
constexpr uint32_t NOT_UTF8 = 0xFFFFFFFF;
uint32_t utf8_character(const unsigned char* bytes, size_t length);

// Whether the whole text is UTF-8, by the same rule: a name that is not (Shift-JIS bytes from a
// PC-98's disk, say) is taken byte for byte.
bool is_utf8(std::string_view text);

// The UTF-8 of a character (U+0000 to U+10FFFF), after what `out` holds.
void append_utf8(std::string& out, uint32_t character);

// The length of the UTF-8 sequence that begins with `lead` (1 for a byte that begins none).
constexpr size_t utf8_length(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// Text from outside (a comment, a file name, an argument, a key script's token) bound for the
// user's terminal, where a byte below 20h or 7Fh could start an escape sequence: each becomes
// '?', in place. Text of several lines keeps its line feeds, carriage returns and tabs; a name
// stays on its one line. Shift-JIS trail bytes are never below 40h and never 7Fh, and UTF-8
// has no byte below 80h inside a character, so Japanese text passes unchanged in either.
enum class TextLayout { one_line, lines };
void make_printable(std::span<char> text, TextLayout layout);

// Converts a Shift-JIS byte stream that arrives in pieces: a character split across two
// pieces is held back until its second byte comes.
class StreamDecoder {
public:
    std::string feed(std::string_view sjis);

private:
    char pending_lead_ = 0;
    bool has_pending_ = false;
};

}  // namespace shift_jis
