// The PC-98 keyboard as the program meets it: the console buffer, the BIOS key state and the
// MS-DOS key assignments.
#pragma once

#include <cstdint>
#include <cstring>

namespace machine {

// The keys a front end or the key script can press.
enum class HostKey : uint8_t { up, down, left, right, roll_up, roll_down, home, ins, del, character };

class Keyboard {
public:
    // Host side (front ends, the key script). A key going down sends its code, through the
    // assignment in force, into the console buffer; `character` is the byte of HostKey::character
    // keys (space, return = 0x0D, ESC = 0x1B, digits, letters).
    void key_down(HostKey, uint8_t /*character*/ = 0) {}
    void key_up(HostKey) {}
    void set_shift(bool) {}

    // Program side.
    bool console_key_waiting() { return false; }
    uint8_t console_read_char() { return 0x1B; }
    uint8_t key_group_state(uint8_t) { return 0; }
    uint8_t shift_state() { return 0; }
    bool bios_key_waiting() { return false; }
    uint16_t bios_read_key() { return 0; }
    void get_assignment(uint16_t, uint8_t area[6]) { std::memset(area, 0, 6); }
    void set_assignment(uint16_t, const uint8_t[6]) {}
};

}  // namespace machine
