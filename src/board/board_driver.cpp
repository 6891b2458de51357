// Stand-in until the driver is built: no board answers.
#include "board/board_driver.h"

namespace board {

int16_t wait_board_ready(int16_t) { return BOARD_TIMEOUT; }
int16_t wait_board_status(int16_t) { return BOARD_TIMEOUT; }
int16_t send_board_command(uint16_t, const uint16_t*) { return BOARD_TIMEOUT; }
int16_t init_board(int16_t) { return BOARD_NOT_FOUND; }
int16_t boot_board(int16_t, const uint8_t*, uint16_t) { return BOARD_NOT_FOUND; }
int16_t set_frame_width(int16_t) { return BOARD_TIMEOUT; }
int16_t set_frame_height(int16_t) { return BOARD_TIMEOUT; }
int16_t set_window(int16_t, int16_t, int16_t, int16_t) { return BOARD_TIMEOUT; }
int16_t set_origin(int16_t, int16_t) { return BOARD_TIMEOUT; }
int16_t set_zoom(int16_t, int16_t) { return BOARD_TIMEOUT; }
int16_t set_display_rect(int16_t, int16_t, int16_t, int16_t) { return BOARD_TIMEOUT; }
int16_t set_display_mode(int16_t) { return BOARD_TIMEOUT; }
int16_t set_write_mode(int16_t) { return BOARD_TIMEOUT; }
int16_t select_cursor(int16_t, int16_t) { return BOARD_TIMEOUT; }
int16_t set_cursor_position(int16_t, int16_t) { return BOARD_TIMEOUT; }
int16_t load_cursor_pattern(const CursorPattern*, int16_t) { return BOARD_TIMEOUT; }
int16_t fill_rect(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) { return BOARD_TIMEOUT; }
int16_t write_rect(const uint8_t*, int16_t, int16_t, int16_t, int16_t, int16_t) { return BOARD_TIMEOUT; }
int16_t read_rect(uint8_t*, int16_t, int16_t, int16_t, int16_t, int16_t) { return BOARD_TIMEOUT; }
int16_t transfer_control(int16_t) { return BOARD_TIMEOUT; }
int16_t reset_board() { return BOARD_TIMEOUT; }
uint16_t board_base_port() { return 0x00D0; }
void reset_board_driver() {}

}  // namespace board
