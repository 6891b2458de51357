#include "machine/keyboard.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using machine::HostKey;
using machine::Keyboard;

std::string drain(Keyboard& k) {
    std::string bytes;
    while (k.console_key_waiting()) bytes.push_back(static_cast<char>(k.console_read_char()));
    return bytes;
}

TEST(Keyboard, KeysSendTheirAssignmentOrTheirCharacter) {
    Keyboard k;
    k.key_down(HostKey::up);
    k.key_down(HostKey::character, '8');
    k.key_down(HostKey::character, 0x1B);
    EXPECT_EQ(drain(k), "\x0B" "8" "\x1B");
    EXPECT_EQ(k.console_read_char(), 0) << "nothing waiting";
}

TEST(Keyboard, AnAssignmentIsAStringOfUpToSixBytes) {
    struct Case {
        std::array<uint8_t, 6> area;
        std::string sends;
    };
    const Case cases[] = {
        {{0x14, 0, 0, 0, 0, 0}, "\x14"},
        {{'d', 'i', 'r', '\r', 0, 0}, "dir\r"},
        {{'a', 'b', 'c', 'd', 'e', 'f'}, "abcdef"},
        {{0, 'x', 0, 0, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        Keyboard k;
        k.set_assignment(0x1D, c.area.data());
        std::array<uint8_t, 6> read{};
        k.get_assignment(0x1D, read.data());
        EXPECT_EQ(read, c.area);
        k.key_down(HostKey::home);
        EXPECT_EQ(drain(k), c.sends);
    }
}

TEST(Keyboard, OnlyTheNineSpecialKeysAreAssignable) {
    Keyboard k;
    const std::array<uint8_t, 6> area = {'x', 0, 0, 0, 0, 0};
    for (uint16_t key : {0x00, 0x14, 0x1E, 0xFFFF}) {
        k.set_assignment(key, area.data());
        std::array<uint8_t, 6> read;
        read.fill(0xEE);
        k.get_assignment(key, read.data());
        EXPECT_EQ(read, (std::array<uint8_t, 6>{})) << key;
    }
    for (uint16_t key = 0x15; key <= 0x1D; ++key) {
        std::array<uint8_t, 6> read{};
        k.get_assignment(key, read.data());
        EXPECT_NE(read[0], 0) << "key number " << key << " sends something at power-on";
    }
}

TEST(Keyboard, KeyGroupsShowTheKeysThatAreDown) {
    struct Case {
        HostKey key;
        uint8_t group;
        uint8_t bit;
    };
    const Case cases[] = {{HostKey::ins, 7, 0},     {HostKey::del, 7, 1},      {HostKey::up, 7, 2},
                          {HostKey::left, 7, 3},    {HostKey::right, 7, 4},    {HostKey::down, 7, 5},
                          {HostKey::home, 7, 6},    {HostKey::roll_up, 6, 6},  {HostKey::roll_down, 6, 7}};
    for (const Case& c : cases) {
        Keyboard k;
        k.key_down(c.key);
        for (uint8_t group = 0; group < 16; ++group)
            EXPECT_EQ(k.key_group_state(group), group == c.group ? 1 << c.bit : 0) << int(group);
        k.key_up(c.key);
        EXPECT_EQ(k.key_group_state(c.group), 0);
    }
}

TEST(Keyboard, AKeyPressedForQueriesComesUpAfterTheLastOfThem) {
    Keyboard k;
    k.press_for_queries(HostKey::down, 0, 3);
    EXPECT_EQ(drain(k), "\x0A");
    EXPECT_EQ(k.key_group_state(7), 0x20);
    EXPECT_EQ(k.key_group_state(6), 0) << "another group's query counts as well";
    EXPECT_EQ(k.key_group_state(7), 0x20);
    EXPECT_EQ(k.key_group_state(7), 0);

    k.press_for_queries(HostKey::left, 0, 0);
    EXPECT_EQ(drain(k), "\x08") << "its code arrives";
    EXPECT_EQ(k.key_group_state(7), 0) << "but it is never seen held";
}

TEST(Keyboard, ShiftState) {
    Keyboard k;
    EXPECT_EQ(k.shift_state(), 0);
    k.set_shift(true);
    EXPECT_EQ(k.shift_state(), 1);
    k.set_shift(false);
    EXPECT_EQ(k.shift_state(), 0);
}

TEST(Keyboard, TheBufferIsBoundedAndTheBiosSharesIt) {
    Keyboard k;
    for (int i = 0; i < 200; ++i) k.key_down(HostKey::character, static_cast<uint8_t>('a' + i % 26));
    int kept = 0;
    while (k.bios_key_waiting()) {
        EXPECT_EQ(k.bios_read_key() & 0xFF, 'a' + kept % 26);
        ++kept;
    }
    EXPECT_EQ(kept, Keyboard::BUFFER_BYTES);
    EXPECT_FALSE(k.console_key_waiting());
}

}  // namespace
