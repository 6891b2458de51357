// The BoardDriver's state record: statically initialised, back to its first values for each run.
#include "board/board_driver_state.h"

namespace board {

BoardDriverState driver;

void reset_board_driver() { driver = BoardDriverState{}; }

uint16_t board_base_port() { return driver.base_port; }

}  // namespace board
