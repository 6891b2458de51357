// The KeyAssignmentTable: while a picture is shown, nine special keys send codes of the
// program's own; the user's assignments are saved first and written back afterwards (the way
// out, services/way_out.h, decides when).
#pragma once

#include <cstdint>

namespace app {

void save_key_assignments();
void apply_key_assignments();
void restore_key_assignments();

// The table's save areas back to their initial zero bytes (a new run).
void reset_console_control();

// The code a special key sends while the program's assignments are in force.
constexpr uint8_t ROLL_UP_CODE = 0x14;
constexpr uint8_t ROLL_DOWN_CODE = 0x15;
constexpr uint8_t INS_CODE = 0x12;
constexpr uint8_t DEL_CODE = 0x11;
constexpr uint8_t CURSOR_UP_CODE = 0x1E;
constexpr uint8_t CURSOR_LEFT_CODE = 0x1D;
constexpr uint8_t CURSOR_RIGHT_CODE = 0x1C;
constexpr uint8_t CURSOR_DOWN_CODE = 0x1F;
constexpr uint8_t HOME_CODE = 0x0B;

}  // namespace app
