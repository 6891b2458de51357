// The check that ends every test touching the board: no access broke the board's protocol.
#pragma once

#include <gtest/gtest.h>

#include "machine/board/board_device.h"

namespace test_support {

inline void expect_board_clean(const machine::BoardDevice& board) {
    EXPECT_EQ(board.violation_count(), 0u) << board.violation_list();
}

}  // namespace test_support
