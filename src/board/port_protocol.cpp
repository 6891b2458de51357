// The board's port protocol: the ready poll with its budget counted in reads, and the mailbox.
#include "board/board_driver_state.h"

namespace board {

namespace {

constexpr uint16_t READS_PER_ROUND = 10000;
constexpr uint16_t BYTE_ROW_DELIVERED = 6;

uint32_t reads_of(int16_t rounds) { return rounds > 0 ? static_cast<uint32_t>(rounds) * READS_PER_ROUND : 0; }

}  // namespace

// Each wait ends at its first read that satisfies it. The ready poll, made at every step of
// every command and transfer, goes to the platform in one call.
int16_t wait_board_ready(int16_t rounds) {
    return in16_while(REG_Y_STATUS, BUSY_STATUS, reads_of(rounds)) != BUSY_STATUS ? BOARD_OK : BOARD_TIMEOUT;
}

int16_t wait_board_status(int16_t rounds) {
    const uint32_t most_reads = reads_of(rounds);
    for (uint32_t read = 0; read < most_reads; ++read)
        if (in16(REG_Y_STATUS) == BYTE_ROW_DELIVERED) return BOARD_OK;
    return BOARD_TIMEOUT;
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
