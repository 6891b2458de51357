// The FirmwareImage: the program of the Chromaplane's controller, uploaded by boot_board.
#pragma once

#include <array>
#include <cstdint>

namespace board {

constexpr uint16_t FIRMWARE_IMAGE_LENGTH = 24998;

// Records one after the other, no header, no terminator: count, address high, address low,
// then count data bytes.
extern const std::array<uint8_t, FIRMWARE_IMAGE_LENGTH> FIRMWARE_IMAGE;

}  // namespace board
