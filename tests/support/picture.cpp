#include "support/picture.h"

#include "machine/board/board_device.h"

namespace test_support {

const uint8_t* frame_at(const machine::BoardDevice& board, int x, int line) {
    return board.frame_pixels() + 3 * (static_cast<size_t>(line) * board.display().frame_width + x);
}

}  // namespace test_support
