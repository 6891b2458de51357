// The register map exists twice on purpose: the program's board driver and the simulated board
// each have their own, as the program and a real board would. Here they must agree.
#include <gtest/gtest.h>

#include "board/board_driver.h"
#include "machine/board/board_device.h"
#include "machine/board/board_protocol.h"

namespace {

namespace device = machine::board_protocol;

TEST(RegisterMap, TheProgramAndTheBoardAgreeOnEveryRegister) {
    const struct {
        const char* name;
        uint16_t program;
        device::Register board;
    } registers[] = {
        {"width", board::REG_WIDTH, device::REG_WIDTH},          {"start", board::REG_START, device::REG_START},
        {"x", board::REG_X, device::REG_X},                      {"y and status", board::REG_Y_STATUS, device::REG_Y_STATUS},
        {"data", board::REG_DATA, device::REG_DATA},             {"green", board::REG_DATA_G, device::REG_DATA_G},
        {"blue", board::REG_DATA_B, device::REG_DATA_B},         {"byte data", board::REG_BYTE_DATA, device::REG_BYTE_DATA},
        {"command", board::REG_COMMAND, device::REG_COMMAND},    {"parameter", board::REG_PARAM, device::REG_PARAM},
        {"control", board::REG_CONTROL, device::REG_CONTROL},    {"identification", board::REG_ID, device::REG_ID},
    };
    for (const auto& r : registers) EXPECT_EQ(r.program, r.board) << r.name;
    EXPECT_EQ(board::BUSY_STATUS, machine::BoardDevice::BUSY_STATUS);
}

// A command word is the board's parameter count in the high byte and its number in the low.
TEST(RegisterMap, EveryCommandWordCarriesTheCountTheBoardExpects) {
    const struct {
        const char* name;
        uint16_t program_word;
        device::Command board;
    } commands[] = {
        {"relocate", board::RELOCATE_BOARD, device::RELOCATE_BOARD},
        {"frame size", board::SET_FRAME_SIZE, device::SET_FRAME_SIZE},
        {"display mode", board::SET_DISPLAY_MODE, device::SET_DISPLAY_MODE},
        {"origin", board::SET_ORIGIN, device::SET_ORIGIN},
        {"zoom", board::SET_ZOOM, device::SET_ZOOM},
        {"display rectangle", board::SET_DISPLAY_RECT, device::SET_DISPLAY_RECT},
        {"cursor position", board::SET_CURSOR_POSITION, device::SET_CURSOR_POSITION},
        {"cursor pattern", board::CURSOR_PATTERN_ACCESS, device::CURSOR_PATTERN_ACCESS},
        {"select cursor", board::SELECT_CURSOR, device::SELECT_CURSOR},
        {"write mode", board::SET_WRITE_MODE, device::SET_WRITE_MODE},
        {"transfer control", board::TRANSFER_CONTROL, device::TRANSFER_CONTROL},
        {"window", board::SET_WINDOW, device::SET_WINDOW},
        {"fill", board::FILL_RECT, device::FILL_RECT},
    };
    for (const auto& c : commands) {
        EXPECT_EQ(c.program_word & 0xFF, c.board) << c.name;
        EXPECT_EQ(c.program_word >> 8, device::PARAMETER_COUNTS[c.board]) << c.name;
    }
    EXPECT_EQ(board::LOADER_RESET, device::LOADER_RESET);
    EXPECT_EQ(board::LOADER_STORE, device::LOADER_STORE);
    EXPECT_EQ(board::LOADER_START, device::LOADER_START);
}

}  // namespace
