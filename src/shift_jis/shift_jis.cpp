#include "shift_jis/shift_jis.h"

#include <algorithm>

#include "shift_jis/shift_jis_tables.h"

namespace shift_jis {
namespace {

// The bytes of a character in code page 932 (one byte below 100h), or NO_CHARACTER.
uint16_t encoding_of(uint32_t character) {
    const auto found = std::lower_bound(ENCODINGS.begin(), ENCODINGS.end(), character,
                                        [](const Encoding& entry, uint32_t wanted) { return entry.character < wanted; });
    return found != ENCODINGS.end() && found->character == character ? found->bytes : NO_CHARACTER;
}

}  // namespace

uint32_t utf8_character(const unsigned char* bytes, size_t length) {
    constexpr uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    constexpr unsigned char LEAD_BITS[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    constexpr unsigned char LEAD_MARKS[] = {0, 0, 0xC0, 0xE0, 0xF0};
    if (length == 1) return bytes[0] < 0x80 ? bytes[0] : NOT_UTF8;
    // F8h to FFh begin no sequence, though their low bits could make a character of four bytes.
    if ((bytes[0] & ~LEAD_BITS[length]) != LEAD_MARKS[length]) return NOT_UTF8;
    uint32_t character = bytes[0] & LEAD_BITS[length];
    for (size_t k = 1; k < length; ++k) {
        if ((bytes[k] & 0xC0) != 0x80) return NOT_UTF8;
        character = character << 6 | (bytes[k] & 0x3F);
    }
    const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
    return character < SMALLEST[length] || surrogate || character > 0x10FFFF ? NOT_UTF8 : character;
}

bool is_utf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t at = 0; at < text.size();) {
        const size_t length = utf8_length(bytes[at]);
        if (at + length > text.size() || utf8_character(bytes + at, length) == NOT_UTF8) return false;
        at += length;
    }
    return true;
}

void append_utf8(std::string& out, uint32_t character) {
    if (character < 0x80) {
        out.push_back(static_cast<char>(character));
        return;
    }
    const int continuations = character < 0x800 ? 1 : character < 0x10000 ? 2 : 3;
    constexpr unsigned char LEAD_MARKS[] = {0, 0xC0, 0xE0, 0xF0};
    out.push_back(static_cast<char>(LEAD_MARKS[continuations] | character >> 6 * continuations));
    for (int k = continuations - 1; k >= 0; --k) out.push_back(static_cast<char>(0x80 | (character >> 6 * k & 0x3F)));
}

// A sequence that is no UTF-8, or a character with no bytes, becomes one '?' for the bytes its
// first byte says it takes (fewer at the end of the text).
std::string from_utf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    for (size_t at = 0; at < utf8.size();) {
        const size_t length = utf8_length(bytes[at]);
        const uint32_t character = at + length <= utf8.size() ? utf8_character(bytes + at, length) : NOT_UTF8;
        at += std::min(length, utf8.size() - at);
        if (character != NOT_UTF8 && is_dropped(character)) continue;
        const uint16_t encoded = character == NOT_UTF8 ? NO_CHARACTER : encoding_of(character);
        if (encoded == NO_CHARACTER) {
            out.push_back('?');
        } else {
            if (encoded > 0xFF) out.push_back(static_cast<char>(encoded >> 8));
            out.push_back(static_cast<char>(encoded));
        }
    }
    return out;
}

// A pair that stands for no character becomes one U+FFFD for its two bytes; a lead byte at the
// end of the text, or a byte that is none, one for itself.
std::string to_utf8(std::string_view sjis) {
    constexpr uint16_t REPLACEMENT = 0xFFFD;
    std::string out;
    out.reserve(sjis.size() * 2);
    const auto* bytes = reinterpret_cast<const unsigned char*>(sjis.data());
    for (size_t at = 0; at < sjis.size();) {
        uint16_t character = SINGLE_BYTE_CHARACTERS[bytes[at]];
        if (!is_lead_byte(bytes[at]) || at + 1 == sjis.size()) {
            ++at;
        } else {
            const PairRow& row = PAIR_ROWS[lead_index(bytes[at])];
            const unsigned in_row = bytes[at + 1] - row.first_second_byte;
            character = in_row < row.second_bytes ? PAIR_CHARACTERS[row.first_pair + in_row] : NO_CHARACTER;
            at += 2;
        }
        append_utf8(out, character == NO_CHARACTER ? REPLACEMENT : character);
    }
    return out;
}

std::string StreamDecoder::feed(std::string_view sjis) {
    std::string joined;
    if (has_pending_) {
        joined.push_back(pending_lead_);
        has_pending_ = false;
    }
    joined.append(sjis);
    // Hold back a trailing lead byte; a lead byte's second byte may itself look like a lead
    // byte, so walk from the start.
    size_t i = 0;
    size_t complete = joined.size();
    while (i < joined.size()) {
        if (is_lead_byte(static_cast<unsigned char>(joined[i]))) {
            if (i + 1 == joined.size()) {
                complete = i;
                break;
            }
            i += 2;
        } else {
            i += 1;
        }
    }
    if (complete < joined.size()) {
        pending_lead_ = joined[complete];
        has_pending_ = true;
        joined.resize(complete);
    }
    return to_utf8(joined);
}

void make_printable(std::span<char> text, TextLayout layout) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool keeps_lines = c == '\n' || c == '\r' || c == '\t';
        if ((byte < 0x20 || byte == 0x7F) && !(layout == TextLayout::lines && keeps_lines)) c = '?';
    }
}

}  // namespace shift_jis
