// An EMS 4.0 driver behind interrupt 67h.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace machine {

class EmsDriver {
public:
    void interrupt(platform::EmsRegisters& registers) { registers.ah = 0x80; }
    uint32_t vector() const { return 0; }
    uint8_t* far_pointer(uint16_t, uint16_t) { return nullptr; }
};

}  // namespace machine
