// The PC-98 keyboard as the program meets it: the console buffer, the BIOS key state and the
// MS-DOS key assignments.
#pragma once

#include <cstdint>
#include <cstring>

namespace machine {

class Keyboard {
public:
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
