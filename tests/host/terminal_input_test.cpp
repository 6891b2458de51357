#include "host/terminal_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::TerminalInput;
using machine::HostKey;
using Kind = TerminalInput::Kind;

struct Case {
    std::string bytes;
    size_t taken;
    Kind kind;
    HostKey key;
    uint8_t character;
    bool shift;
};

TEST(TerminalInput, DecodesTheKeysOfTheKeyboard) {
    const Case cases[] = {
        {"\x1b[A", 3, Kind::key, HostKey::up, 0, false},
        {"\x1b[B", 3, Kind::key, HostKey::down, 0, false},
        {"\x1b[C", 3, Kind::key, HostKey::right, 0, false},
        {"\x1b[D", 3, Kind::key, HostKey::left, 0, false},
        {"\x1bOA", 3, Kind::key, HostKey::up, 0, false},  // application cursor mode
        {"\x1bOH", 3, Kind::key, HostKey::home, 0, false},
        {"\x1b[H", 3, Kind::key, HostKey::home, 0, false},
        {"\x1b[1~", 4, Kind::key, HostKey::home, 0, false},
        {"\x1b[7~", 4, Kind::key, HostKey::home, 0, false},
        {"\x1b[2~", 4, Kind::key, HostKey::ins, 0, false},
        {"\x1b[3~", 4, Kind::key, HostKey::del, 0, false},
        {"\x1b[5~", 4, Kind::key, HostKey::roll_up, 0, false},
        {"\x1b[6~", 4, Kind::key, HostKey::roll_down, 0, false},
        {"\x1b[1;2A", 6, Kind::key, HostKey::up, 0, true},    // SHIFT + up
        {"\x1b[1;5B", 6, Kind::key, HostKey::down, 0, false}, // Ctrl + down: no SHIFT
        {"\x1b[5;2~", 6, Kind::key, HostKey::roll_up, 0, true},
        {" ", 1, Kind::key, HostKey::character, ' ', false},
        {"\r", 1, Kind::key, HostKey::character, 0x0D, false},
        {"\n", 1, Kind::key, HostKey::character, 0x0D, false},
        {"8", 1, Kind::key, HostKey::character, '8', false},
        {"q", 1, Kind::key, HostKey::character, 'q', false},
        {"\x1b", 1, Kind::key, HostKey::character, 0x1B, false},  // a lone ESC is the ESC key
        {"\x1b" "8", 1, Kind::key, HostKey::character, 0x1B, false},  // ESC, then 8
        {"\x03", 1, Kind::break_key, HostKey::character, 0, false},
        {"\x1b[15~", 5, Kind::ignored, HostKey::character, 0, false},  // F5
        {"\x1b[200~", 6, Kind::ignored, HostKey::character, 0, false},  // bracketed paste start
        {"\x1b[M", 3, Kind::ignored, HostKey::character, 0, false},
        {"\x7f", 1, Kind::ignored, HostKey::character, 0, false},
        {"\xc3\xa9", 1, Kind::ignored, HostKey::character, 0, false},
        {"\x1b[A\x1b[B", 3, Kind::key, HostKey::up, 0, false},  // the first of two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        TerminalInput input;
        EXPECT_EQ(host::decode_terminal_input(c.bytes, false, input), c.taken);
        EXPECT_EQ(input.kind, c.kind);
        if (c.kind != Kind::key) continue;
        EXPECT_EQ(input.key, c.key);
        EXPECT_EQ(input.character, c.character);
        EXPECT_EQ(input.shift, c.shift);
    }
}

TEST(TerminalInput, WaitsForTheRestOfACutSequence) {
    for (std::string start : {"\x1b", "\x1b[", "\x1b[1;", "\x1bO"}) {
        TerminalInput input;
        EXPECT_EQ(host::decode_terminal_input(start, true, input), 0u) << testing::PrintToString(start);
        // Nothing more came: the bytes are consumed, never read past.
        EXPECT_GE(host::decode_terminal_input(start, false, input), 1u);
        EXPECT_LE(host::decode_terminal_input(start, false, input), start.size());
    }
}

TEST(TerminalInput, AnOverlongParameterListIsConsumedWhole) {
    std::string bytes = "\x1b[" + std::string(5000, '9') + ";" + std::string(5000, '1') + "A";
    TerminalInput input;
    EXPECT_EQ(host::decode_terminal_input(bytes, false, input), bytes.size());
}

}  // namespace
