// Stand-in until the board is built: the monitor stays black.
#include "machine/board_device.h"

#include <cstring>

namespace machine {

void BoardDevice::compose_screen(uint8_t* rgb) const { std::memset(rgb, 0, SCREEN_WIDTH * SCREEN_HEIGHT * 3); }

}  // namespace machine
