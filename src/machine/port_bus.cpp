#include "machine/port_bus.h"

namespace machine {

constexpr uint16_t WAIT_PORT = 0x5F;

uint8_t PortBus::in8(uint16_t) { return 0xFF; }

uint16_t PortBus::in16(uint16_t) { return 0xFFFF; }

void PortBus::out8(uint16_t port, uint8_t) {
    if (port == WAIT_PORT) ++wait_port_writes;
}

void PortBus::out16(uint16_t, uint16_t) {}

}  // namespace machine
