// Start-up of the board: detection over the 16 bases by two methods, the unlock sequence, the
// upload of the FirmwareImage record by record, relocation to a requested base, and the
// driver's starting configuration.
#include "board/board_driver_state.h"
#include "board/firmware_image.h"

namespace board {

namespace {

constexpr uint32_t DELAY_BEFORE_DETECTION = 2000000;
constexpr uint32_t DELAY_AFTER_START = 1000000;
constexpr uint16_t IDENTIFICATION_BYTE = 0x45;
constexpr uint16_t RECORD_MARK = 808;
constexpr uint16_t UNLOCK_XY = 400;
constexpr uint16_t RELOCATE_CONFIRM = 0x4348;
constexpr uint8_t RELOCATE_ACKNOWLEDGE = 0x54;
constexpr uint16_t SECOND_METHOD_DISCARDED_READS = 50;

uint16_t base_of(uint16_t k) { return static_cast<uint16_t>(0x00D0 + 0x100 * k); }

// At driver.base_port.
void unlock() {
    out8(REG_CONTROL, in8(REG_CONTROL));
    out16(REG_X, UNLOCK_XY);
    out16(REG_Y_STATUS, UNLOCK_XY);
    out8(REG_PARAM, 0x45);
    out8(REG_PARAM, 0x4E);
    out8(REG_PARAM, 0x48);
}

// The board answers 0xFF00 + k at REG_PARAM and 0x45 at REG_ID.
bool found_by_first_method() {
    for (uint16_t k = 0; k < 16; ++k) {
        uint16_t base = base_of(k);
        if (platform::in16(base + REG_PARAM) == 0xFF00 + k && platform::in8(base + REG_ID) == IDENTIFICATION_BYTE) {
            driver.base_port = base;
            unlock();
            return true;
        }
    }
    return false;
}

// After a read of REG_PARAM and 50 status reads, the next status read gives 0x4E00 + k. A
// base whose loader does not get ready after the reset is given up.
bool found_by_second_method() {
    for (uint16_t k = 0; k < 16; ++k) {
        uint16_t base = base_of(k);
        platform::in16(base + REG_PARAM);
        for (uint16_t i = 0; i < SECOND_METHOD_DISCARDED_READS; ++i) platform::in16(base + REG_Y_STATUS);
        if (platform::in16(base + REG_Y_STATUS) != 0x4E00 + k) continue;
        platform::out16(base + REG_COMMAND, LOADER_RESET);
        driver.base_port = base;
        if (wait_board_ready(READY_ROUNDS) != BOARD_OK) {
            driver.base_port = 0;
            continue;
        }
        if (in8(REG_ID) == IDENTIFICATION_BYTE) unlock();
        return true;
    }
    return false;
}

// A record that would run past the given length ends the upload, so that a length that is not
// the sum of its records never reads beyond the image.
int16_t upload(const uint8_t* image, uint16_t length) {
    uint16_t remaining = length;
    while (remaining != 0) {
        if (wait_board_ready(READY_ROUNDS) != BOARD_OK) return BOARD_TIMEOUT;
        if (remaining < 3 || remaining - 3 < image[0]) break;
        uint8_t count = image[0];
        auto address = static_cast<uint16_t>(image[1] << 8 | image[2]);
        image += 3;
        remaining = static_cast<uint16_t>(remaining - 3);
        out16(REG_Y_STATUS, RECORD_MARK);
        // Each byte after its staging address: REG_X = i, then the byte to REG_BYTE_DATA.
        out_indexed_bytes(REG_X, REG_BYTE_DATA, image, count);
        image += count;
        remaining = static_cast<uint16_t>(remaining - count);
        out16(REG_X, 0);
        out16(REG_DATA, address);
        out16(REG_X, 1);
        out16(REG_DATA, count);
        out16(REG_COMMAND, LOADER_STORE);
    }
    if (wait_board_ready(READY_ROUNDS) != BOARD_OK) return BOARD_TIMEOUT;
    out16(REG_COMMAND, LOADER_START);
    return BOARD_OK;
}

bool acknowledged() { return (in16(REG_Y_STATUS) & 0xFF) == RELOCATE_ACKNOWLEDGE; }

int16_t relocate(uint16_t port) {
    if (wait_board_ready(READY_ROUNDS) != BOARD_OK || send(RELOCATE_BOARD, port) != BOARD_OK ||
        wait_board_ready(READY_ROUNDS) != BOARD_OK)
        return BOARD_TIMEOUT;
    if (!acknowledged()) return BOARD_VERIFY_FAILED;
    if (send(RELOCATE_BOARD, RELOCATE_CONFIRM) != BOARD_OK) return BOARD_TIMEOUT;
    driver.base_port = port;
    if (wait_board_ready(READY_ROUNDS) != BOARD_OK) return BOARD_TIMEOUT;
    return acknowledged() ? BOARD_OK : BOARD_VERIFY_FAILED;
}

int16_t starting_configuration() {
    int16_t status = set_zoom(1, 1);
    if (status == BOARD_OK) status = set_origin(0, 0);
    if (status == BOARD_OK) status = set_cursor_position(0, 0);
    if (status == BOARD_OK)
        status = set_window(0, 0, static_cast<int16_t>(driver.memory_width - 1), static_cast<int16_t>(driver.memory_lines - 1));
    if (status == BOARD_OK) status = set_write_mode(0);
    if (status == BOARD_OK) status = load_cursor_pattern(&ARROW_CURSOR, 0);
    return status;
}

}  // namespace

int16_t boot_board(int16_t requested_port, const uint8_t* image, uint16_t length) {
    driver.screen_width = driver.memory_width = 640;
    driver.line_limit = driver.memory_lines = 808;
    auto requested = static_cast<uint16_t>(requested_port);
    bool relocating = requested_port != -1;
    if (relocating && (requested & 0xF0FF) != 0x00D0) return BOARD_BAD_ARGUMENT;

    platform::wait_port_delay(DELAY_BEFORE_DETECTION);
    driver.base_port = 0;
    if (!found_by_first_method() && !found_by_second_method()) return BOARD_NOT_FOUND;

    if (int16_t status = upload(image, length); status != BOARD_OK) return status;
    if (relocating)
        if (int16_t status = relocate(requested); status != BOARD_OK) return status;
    platform::wait_port_delay(DELAY_AFTER_START);
    return starting_configuration();
}

int16_t init_board(int16_t requested_port) {
    driver.screen_height = 400;
    int16_t status = boot_board(requested_port, FIRMWARE_IMAGE.data(), FIRMWARE_IMAGE_LENGTH);
    if (status != BOARD_OK) return status;
    return set_display_rect(0, 0, 639, 399);
}

}  // namespace board
