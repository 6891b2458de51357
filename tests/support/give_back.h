// What a run must have given back when it ends, whichever way it ends, read through the
// machine: the user's nine key assignments, the text display, the EMS pages. Used by the tests
// and by the fuzzing harnesses (no test framework here).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "machine/machine.h"

namespace test_support {

using KeyAssignments = std::array<std::array<uint8_t, 6>, machine::Keyboard::SPECIAL_KEY_COUNT>;

// The nine special keys (key numbers 15h to 1Dh) as the key-assignment service reports them.
KeyAssignments key_assignments(const machine::Keyboard& keyboard);
// Gives each of the nine keys an assignment of a user's own (a function-key string), unlike the
// machine's defaults and the program's codes, and returns them.
KeyAssignments give_user_assignments(machine::Keyboard& keyboard);

// "" when the run gave everything back; otherwise what it left held, one line each.
std::string left_held(const machine::Machine& machine, const KeyAssignments& users);

}  // namespace test_support
