#include "host/terminal_input.h"

namespace host {
namespace {

using machine::HostKey;

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t CTRL_C = 0x03;

TerminalInput key(HostKey host_key, bool shift = false) {
    return {TerminalInput::Kind::key, host_key, 0, shift};
}

TerminalInput character(uint8_t byte) { return {TerminalInput::Kind::key, HostKey::character, byte, false}; }

// The final byte of "ESC [ ... X" or "ESC O X" for the keys named by a letter.
bool letter_key(uint8_t final_byte, HostKey& host_key) {
    switch (final_byte) {
    case 'A': host_key = HostKey::up; return true;
    case 'B': host_key = HostKey::down; return true;
    case 'C': host_key = HostKey::right; return true;
    case 'D': host_key = HostKey::left; return true;
    case 'H': host_key = HostKey::home; return true;
    default: return false;
    }
}

// The number of "ESC [ n ~" for the keys named by a number (vt220 and xterm numbering).
bool tilde_key(int number, HostKey& host_key) {
    switch (number) {
    case 1: case 7: host_key = HostKey::home; return true;
    case 2: host_key = HostKey::ins; return true;
    case 3: host_key = HostKey::del; return true;
    case 5: host_key = HostKey::roll_up; return true;
    case 6: host_key = HostKey::roll_down; return true;
    default: return false;
    }
}

// "ESC [ params final": parameters are digits separated by ';'. Only the first two count.
size_t decode_csi(std::string_view bytes, bool more_may_follow, TerminalInput& input) {
    int params[2] = {0, 0};
    int count = 0;
    size_t at = 2;
    for (; at < bytes.size(); ++at) {
        auto byte = static_cast<uint8_t>(bytes[at]);
        if (byte >= '0' && byte <= '9') {
            if (count < 2) params[count] = (params[count] * 10 + (byte - '0')) % 10000;
        } else if (byte == ';') {
            ++count;
        } else if (byte >= 0x20 && byte <= 0x3F) {
            // other parameter or intermediate bytes: part of a sequence we ignore
        } else {
            break;
        }
    }
    if (at == bytes.size()) {
        if (more_may_follow) return 0;
        input = {};
        return at;
    }
    auto final_byte = static_cast<uint8_t>(bytes[at]);
    // The modifier parameter is 1 + a bit set: bit 0 SHIFT.
    bool shift = count >= 1 && params[1] >= 2 && ((params[1] - 1) & 1) != 0;
    HostKey host_key{};
    if (final_byte == '~' ? tilde_key(params[0], host_key) : letter_key(final_byte, host_key))
        input = key(host_key, shift);
    else
        input = {};
    return at + 1;
}

}  // namespace

size_t decode_terminal_input(std::string_view bytes, bool more_may_follow, TerminalInput& input) {
    auto first = static_cast<uint8_t>(bytes[0]);
    if (first == CTRL_C) {
        input = {TerminalInput::Kind::break_key, HostKey::character, 0, false};
        return 1;
    }
    if (first != ESC) {
        if (first == '\r' || first == '\n') input = character(0x0D);
        else if (first >= 0x20 && first < 0x7F) input = character(first);
        else input = {};
        return 1;
    }
    if (bytes.size() == 1) {
        if (more_may_follow) return 0;
        input = character(ESC);
        return 1;
    }
    if (bytes[1] == '[') return decode_csi(bytes, more_may_follow, input);
    if (bytes[1] == 'O') {
        if (bytes.size() == 2) {
            if (more_may_follow) return 0;
            input = {};
            return 2;
        }
        HostKey host_key{};
        input = letter_key(static_cast<uint8_t>(bytes[2]), host_key) ? key(host_key) : TerminalInput{};
        return 3;
    }
    // ESC followed by something else: the ESC key, pressed before that key.
    input = character(ESC);
    return 1;
}

}  // namespace host
