// The rectangle transfers between PC memory and the frame, in three pixel formats each way.
// The buffer holds the rows one after the other; a width or row count of 0 or less moves
// nothing. A timeout returns at once and leaves the transfer open.
//
// A row of PIXEL_FORMAT_24, the format of every line the program draws or saves, goes to the
// platform in one call: the same accesses, which the simulated machine takes in one copy.
#include "board/board_driver_state.h"

namespace board {

namespace {

constexpr int16_t OPEN_READ = 0;
constexpr int16_t OPEN_WRITE = 1;
constexpr int16_t OPEN_BYTE_READ = 4;
constexpr int16_t OPEN_BYTE_WRITE = 5;
constexpr int16_t CLOSE = 255;
constexpr uint16_t BYTE_WRITE_MODE = 2;

int16_t start_data_phase() {
    out16(REG_START, 1);
    return wait_board_ready(READY_ROUNDS);
}

// Open, position, start, one row at a time through move_row, close. A byte read starts every
// row on its own and waits for the board's row-delivered status after it.
template <typename MoveRow>
int16_t transfer(int16_t opening, int16_t x, int16_t y, int16_t width, int16_t rows, MoveRow move_row) {
    if (int16_t status = transfer_control(opening); status != BOARD_OK) return status;
    out16(REG_X, static_cast<uint16_t>(x));
    out16(REG_Y_STATUS, static_cast<uint16_t>(y));
    out16(REG_WIDTH, static_cast<uint16_t>(width));
    if (wait_board_ready(READY_ROUNDS) != BOARD_OK) return BOARD_TIMEOUT;
    bool start_each_row = opening == OPEN_BYTE_READ;
    if (!start_each_row && start_data_phase() != BOARD_OK) return BOARD_TIMEOUT;
    for (int16_t row = 0; row < rows; ++row) {
        if (start_each_row && start_data_phase() != BOARD_OK) return BOARD_TIMEOUT;
        move_row();
        int16_t after_row = start_each_row ? wait_board_status(READY_ROUNDS) : wait_board_ready(READY_ROUNDS);
        if (after_row != BOARD_OK) return BOARD_TIMEOUT;
    }
    return transfer_control(CLOSE);
}

}  // namespace

int16_t transfer_control(int16_t value) {
    if (int16_t status = send(TRANSFER_CONTROL, value); status != BOARD_OK) return status;
    return wait_board_ready(READY_ROUNDS);
}

int16_t write_rect(const uint8_t* pixels, int16_t x, int16_t y, int16_t width, int16_t rows, int16_t format) {
    const uint8_t* p = pixels;
    const auto row_pixels = static_cast<uint16_t>(width > 0 ? width : 0);
    switch (format) {
    case PIXEL_FORMAT_24:
        return transfer(OPEN_WRITE, x, y, width, rows, [&] {
            out_pixels24(REG_DATA, p, row_pixels);
            p += 3 * row_pixels;
        });
    case PIXEL_FORMAT_32:
        return transfer(OPEN_WRITE, x, y, width, rows, [&] {
            for (int16_t i = 0; i < width; ++i, p += 4) {
                out16(REG_DATA, static_cast<uint16_t>(p[0] | p[1] << 8));
                out16(REG_DATA, static_cast<uint16_t>(p[2] | p[3] << 8));
            }
        });
    case PIXEL_FORMAT_8: {
        // The byte plane needs write mode 2 for the transfer; the recorded mode comes back after.
        if (int16_t status = send(SET_WRITE_MODE, BYTE_WRITE_MODE); status != BOARD_OK) return status;
        int16_t status = transfer(OPEN_BYTE_WRITE, x, y, width, rows, [&] {
            for (int16_t i = 0; i < width; ++i) out8(REG_BYTE_DATA, *p++);
        });
        if (status != BOARD_OK) return status;
        return send(SET_WRITE_MODE, driver.write_mode);
    }
    default: return BOARD_BAD_ARGUMENT;
    }
}

int16_t read_rect(uint8_t* buffer, int16_t x, int16_t y, int16_t width, int16_t rows, int16_t format) {
    uint8_t* p = buffer;
    const auto row_pixels = static_cast<uint16_t>(width > 0 ? width : 0);
    switch (format) {
    case PIXEL_FORMAT_24:
        return transfer(OPEN_READ, x, y, width, rows, [&] {
            in_pixels24(REG_DATA, p, row_pixels);
            p += 3 * row_pixels;
        });
    case PIXEL_FORMAT_32:
        return transfer(OPEN_READ, x, y, width, rows, [&] {
            for (int16_t i = 0; i < width; ++i, p += 4) {
                uint16_t first = in16(REG_DATA);
                uint16_t second = in16(REG_DATA);
                p[0] = static_cast<uint8_t>(first);
                p[1] = static_cast<uint8_t>(first >> 8);
                p[2] = static_cast<uint8_t>(second);
                p[3] = static_cast<uint8_t>(second >> 8);
            }
        });
    case PIXEL_FORMAT_8:
        return transfer(OPEN_BYTE_READ, x, y, width, rows, [&] {
            for (int16_t i = 0; i < width; ++i) *p++ = in8(REG_BYTE_DATA);
        });
    default: return BOARD_BAD_ARGUMENT;
    }
}

}  // namespace board
