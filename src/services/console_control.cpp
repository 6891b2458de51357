/*
 * Gives nine special keys the program's codes and later puts the user's back, through one table
 * that holds both for each key and must be filled by a save before it is applied.
 */
#include "services/console_control.h"

#include <array>

#include "platform/platform.h"

namespace app {
namespace {

using Assignment = std::array<uint8_t, 6>;

struct KeyAssignment {
    uint16_t key_number;     // in the numbering of the key-assignment service
    Assignment assignment;   // what the key sends while the program runs
    Assignment saved;        // the user's assignment, read before ours is set
};

// Only the first byte carries the code: ROLL_UP_CODE becomes 14 hex followed by five zero bytes.
constexpr Assignment sends(uint8_t code) { return {code, 0, 0, 0, 0, 0}; }

constexpr std::array<KeyAssignment, 9> INITIAL_TABLE = {{
    {0x15, sends(ROLL_UP_CODE), {}},
    {0x16, sends(ROLL_DOWN_CODE), {}},
    {0x17, sends(INS_CODE), {}},
    {0x18, sends(DEL_CODE), {}},
    {0x19, sends(CURSOR_UP_CODE), {}},
    {0x1A, sends(CURSOR_LEFT_CODE), {}},
    {0x1B, sends(CURSOR_RIGHT_CODE), {}},
    {0x1C, sends(CURSOR_DOWN_CODE), {}},
    {0x1D, sends(HOME_CODE), {}},
}};

std::array<KeyAssignment, 9> key_assignment_table = INITIAL_TABLE;

}  // namespace

// A second save while the program's codes are in force would store those as the user's, so a
// restore must come between.
void save_key_assignments() {
    for (KeyAssignment& row : key_assignment_table) platform::get_key_assignment(row.key_number, row.saved.data());
}

void apply_key_assignments() {
    for (const KeyAssignment& row : key_assignment_table)
        platform::set_key_assignment(row.key_number, row.assignment.data());
}

void restore_key_assignments() {
    for (const KeyAssignment& row : key_assignment_table) platform::set_key_assignment(row.key_number, row.saved.data());
}

// Wipes the saved assignments too, so restore before calling this.
void reset_console_control() {
    key_assignment_table = INITIAL_TABLE;
}

}  // namespace app
