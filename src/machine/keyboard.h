// The PC-98 keyboard as the program meets it: the console buffer, the BIOS key state and the
// MS-DOS key assignments of the nine special keys.
#pragma once

#include <array>
#include <cstdint>

namespace machine {

// The keys a front end or the key script can press.
enum class HostKey : uint8_t { up, down, left, right, roll_up, roll_down, home, ins, del, character };

class Keyboard {
public:
    Keyboard();

    // Host side (front ends, the key script). A key going down sends its code, through the
    // assignment in force, into the console buffer; `character` is the byte of HostKey::character
    // keys (space, return = 0x0D, ESC = 0x1B, digits, letters).
    void key_down(HostKey key, uint8_t character = 0);
    void key_up(HostKey key);
    void set_shift(bool down);
    // A key that goes down and comes up again by itself after `queries` key-group queries of the
    // BIOS (0: at once, so its code arrives but it is never seen held).
    void press_for_queries(HostKey key, uint8_t character, uint32_t queries);
    // The key-group queries of the BIOS that found a special key down since it last went down
    // from up (its auto-repeat does not count afresh): the steps it has been held for.
    uint32_t held_queries(HostKey key) const;

    // Program side.
    bool console_key_waiting() const { return count_ > 0; }
    // The next byte of the console buffer; 0 when nothing is waiting.
    uint8_t console_read_char();
    // Bits of the keys of the group that are down: group 6 bit 6 ROLL UP, bit 7 ROLL DOWN;
    // group 7 bit 0 INS, 1 DEL, 2 up, 3 left, 4 right, 5 down, 6 HOME/CLR.
    uint8_t key_group_state(uint8_t group);
    uint8_t shift_state() const { return shift_ ? 1 : 0; }
    // The BIOS shares the console buffer; a read takes one byte, in the low half of the word.
    bool bios_key_waiting() const { return console_key_waiting(); }
    uint16_t bios_read_key() { return console_read_char(); }
    // The assignment service knows the nine special keys (key numbers 15h to 1Dh); another key
    // number reads as six zero bytes and cannot be set.
    void get_assignment(uint16_t key_number, uint8_t area[6]) const;
    void set_assignment(uint16_t key_number, const uint8_t area[6]);

    static constexpr int SPECIAL_KEY_COUNT = 9;
    // Room of the console buffer in bytes; a key whose bytes do not fit is lost, as when the
    // BIOS buffer is full.
    static constexpr int BUFFER_BYTES = 64;

private:
    void send(const uint8_t* bytes, int count);

    std::array<std::array<uint8_t, 6>, SPECIAL_KEY_COUNT> assignments_;
    std::array<uint32_t, SPECIAL_KEY_COUNT> queries_left_{};  // 0: held until key_up
    std::array<bool, SPECIAL_KEY_COUNT> held_{};
    std::array<uint32_t, SPECIAL_KEY_COUNT> held_queries_{};
    bool shift_ = false;
    std::array<uint8_t, BUFFER_BYTES> buffer_{};
    int head_ = 0;
    int count_ = 0;
};

}  // namespace machine
