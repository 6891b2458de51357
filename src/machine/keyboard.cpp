#include "machine/keyboard.h"

#include <cstring>

namespace machine {
namespace {

struct SpecialKey {
    uint16_t key_number;             // of the key-assignment service
    uint8_t key_code;                // of the keyboard matrix: group in the high five bits
    std::array<uint8_t, 6> sends;    // the assignment at power-on
};

// In HostKey order. The power-on assignments follow MS-DOS on the PC-98: the cursor keys and
// HOME/CLR send the text screen's own cursor codes, ROLL UP and ROLL DOWN the control codes of
// an editor's page keys, INS and DEL control codes of their own. None of them is a code the
// program assigns to the same key, so a test sees whether the user's assignments came back.
constexpr SpecialKey KEY_TABLE[Keyboard::SPECIAL_KEY_COUNT] = {
    {0x19, 0x3A, {0x0B}},  // up
    {0x1C, 0x3D, {0x0A}},  // down
    {0x1A, 0x3B, {0x08}},  // left
    {0x1B, 0x3C, {0x0C}},  // right
    {0x15, 0x36, {0x12}},  // ROLL UP
    {0x16, 0x37, {0x03}},  // ROLL DOWN
    {0x1D, 0x3E, {0x1A}},  // HOME/CLR
    {0x17, 0x38, {0x10}},  // INS
    {0x18, 0x39, {0x7F}},  // DEL
};

int special_index(HostKey key) { return key == HostKey::character ? -1 : static_cast<int>(key); }

int index_of_key_number(uint16_t key_number) {
    for (int i = 0; i < Keyboard::SPECIAL_KEY_COUNT; ++i)
        if (KEY_TABLE[i].key_number == key_number) return i;
    return -1;
}

}  // namespace

Keyboard::Keyboard() {
    for (int i = 0; i < SPECIAL_KEY_COUNT; ++i) assignments_[i] = KEY_TABLE[i].sends;
}

void Keyboard::send(const uint8_t* bytes, int count) {
    if (count > BUFFER_BYTES - count_) return;
    for (int i = 0; i < count; ++i) buffer_[(head_ + count_ + i) % BUFFER_BYTES] = bytes[i];
    count_ += count;
}

void Keyboard::key_down(HostKey key, uint8_t character) {
    int index = special_index(key);
    if (index < 0) {
        if (character != 0) send(&character, 1);
        return;
    }
    if (!held_[index]) held_queries_[index] = 0;
    held_[index] = true;
    queries_left_[index] = 0;
    // An assignment is a string of up to six bytes, ended by the first zero byte.
    const auto& sends = assignments_[index];
    int length = 0;
    while (length < 6 && sends[length] != 0) ++length;
    send(sends.data(), length);
}

void Keyboard::key_up(HostKey key) {
    int index = special_index(key);
    if (index < 0) return;
    held_[index] = false;
    queries_left_[index] = 0;
}

void Keyboard::set_shift(bool down) { shift_ = down; }

void Keyboard::press_for_queries(HostKey key, uint8_t character, uint32_t queries) {
    key_down(key, character);
    int index = special_index(key);
    if (index < 0) return;
    if (queries == 0)
        key_up(key);
    else
        queries_left_[index] = queries;
}

uint32_t Keyboard::held_queries(HostKey key) const {
    int index = special_index(key);
    return index < 0 ? 0 : held_queries_[index];
}

uint8_t Keyboard::console_read_char() {
    if (count_ == 0) return 0;
    uint8_t byte = buffer_[head_];
    head_ = (head_ + 1) % BUFFER_BYTES;
    --count_;
    return byte;
}

uint8_t Keyboard::key_group_state(uint8_t group) {
    uint8_t bits = 0;
    for (int i = 0; i < SPECIAL_KEY_COUNT; ++i) {
        if (!held_[i]) continue;
        ++held_queries_[i];
        if (KEY_TABLE[i].key_code >> 3 == group)
            bits = static_cast<uint8_t>(bits | 1u << (KEY_TABLE[i].key_code & 7));
        // A key pressed for a number of queries comes up after the last of them, whichever
        // group they asked about.
        if (queries_left_[i] != 0 && --queries_left_[i] == 0) held_[i] = false;
    }
    return bits;
}

void Keyboard::get_assignment(uint16_t key_number, uint8_t area[6]) const {
    int index = index_of_key_number(key_number);
    if (index < 0)
        std::memset(area, 0, 6);
    else
        std::memcpy(area, assignments_[index].data(), 6);
}

void Keyboard::set_assignment(uint16_t key_number, const uint8_t area[6]) {
    int index = index_of_key_number(key_number);
    if (index >= 0) std::memcpy(assignments_[index].data(), area, 6);
}

}  // namespace machine
