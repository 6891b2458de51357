// The PC-98's I/O port space: port -> device. An unmapped port reads all ones; the wait
// port 5Fh only counts its writes.
#pragma once

#include <cstdint>

namespace machine {

class BoardDevice;

class PortBus {
public:
    uint8_t in8(uint16_t port);
    uint16_t in16(uint16_t port);
    void out8(uint16_t port, uint8_t value);
    void out16(uint16_t port, uint16_t value);
    void disable_interrupts() { interrupts_enabled_ = false; }
    void enable_interrupts() { interrupts_enabled_ = true; }
    bool interrupts_enabled() const { return interrupts_enabled_; }

    uint64_t wait_port_writes = 0;

private:
    bool interrupts_enabled_ = true;
};

}  // namespace machine
