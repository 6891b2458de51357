// What the board expects in its controller's memory before it starts the firmware.
#pragma once

#include <cstdint>

namespace machine {

// Fletcher-32 of the controller's 64 KiB, from address 0 up.
uint32_t controller_checksum(const uint8_t* memory);

// The checksum of a controller memory that was all zeros and then took every record of the
// FirmwareImage that tools/make_firmware makes (the tool prints it).
constexpr uint32_t FIRMWARE_CHECKSUM = 0xE07CF982;

}  // namespace machine
