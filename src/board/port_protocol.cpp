// The board's port protocol: the ready poll with its budget counted in reads, and the mailbox.
#include "board/board_driver_state.h"

namespace board {

namespace {

constexpr uint16_t READS_PER_ROUND = 10000;
constexpr uint16_t BYTE_ROW_DELIVERED = 6;

// Each wait ends at its first read that satisfies it.
template <typename Accept>
int16_t poll_status(int16_t rounds, Accept accept) {
    for (int16_t round = 0; round < rounds; ++round)
        for (uint16_t read = 0; read < READS_PER_ROUND; ++read)
            if (accept(in16(REG_Y_STATUS))) return BOARD_OK;
    return BOARD_TIMEOUT;
}

}  // namespace

int16_t wait_board_ready(int16_t rounds) {
    return poll_status(rounds, [](uint16_t status) { return status != BUSY_STATUS; });
}

int16_t wait_board_status(int16_t rounds) {
    return poll_status(rounds, [](uint16_t status) { return status == BYTE_ROW_DELIVERED; });
}

// Interrupts are masked from the command word to the last parameter word, the waits between
// them included, and enabled again on every way out.
int16_t send_board_command(uint16_t command_word, const uint16_t* parameters) {
    if (wait_board_ready(READY_ROUNDS) != BOARD_OK) {
        platform::enable_interrupts();
        return BOARD_TIMEOUT;
    }
    platform::disable_interrupts();
    out16(REG_COMMAND, command_word);
    for (uint16_t i = 0; i < command_word >> 8; ++i) {
        if (wait_board_ready(READY_ROUNDS) != BOARD_OK) {
            platform::enable_interrupts();
            return BOARD_TIMEOUT;
        }
        out16(REG_PARAM, parameters[i]);
    }
    platform::enable_interrupts();
    return BOARD_OK;
}

}  // namespace board
