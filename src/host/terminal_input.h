// Bytes typed at a terminal in raw mode, as the keys of the PC-98 keyboard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "machine/keyboard.h"

namespace host {

struct TerminalInput {
    enum class Kind : uint8_t { key, break_key, ignored };
    Kind kind = Kind::ignored;
    machine::HostKey key = machine::HostKey::character;
    uint8_t character = 0;  // for HostKey::character
    bool shift = false;     // an xterm modifier parameter with SHIFT in it ("ESC [ 1 ; 2 A")
};

// Decodes the first event in `bytes` (not empty) and returns how many bytes it took. Returns 0
// when `bytes` is only the beginning of an escape sequence and `more_may_follow`; without more to
// come, a lone ESC is the ESC key.
size_t decode_terminal_input(std::string_view bytes, bool more_may_follow, TerminalInput& input);

}  // namespace host
