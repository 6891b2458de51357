// The controller's checksum against Fletcher-32 reduced after every byte, on memories that
// push its sums highest (all 0xFF) and on irregular ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "machine/board/board_firmware_checksum.h"

namespace {

uint32_t fletcher_reduced_per_byte(const std::vector<uint8_t>& memory) {
    uint32_t low = 0;
    uint32_t high = 0;
    for (uint8_t byte : memory) {
        low = (low + byte) % 65535;
        high = (high + low) % 65535;
    }
    return high << 16 | low;
}

TEST(ControllerChecksum, IsFletcher32OverTheWholeMemory) {
    std::vector<std::vector<uint8_t>> memories(4, std::vector<uint8_t>(0x10000));
    memories[1].assign(0x10000, 0xFF);
    uint32_t seed = 12345;
    for (uint8_t& byte : memories[2]) byte = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    memories[3] = memories[1];
    memories[3][0x8000] = 0xFE;
    for (const auto& memory : memories)
        EXPECT_EQ(machine::controller_checksum(memory.data()), fletcher_reduced_per_byte(memory));
    EXPECT_NE(machine::controller_checksum(memories[3].data()), machine::controller_checksum(memories[1].data()));
}

}  // namespace
