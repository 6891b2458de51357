// MS-DOS files over the host's file system.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace machine {

class DosFiles {
public:
    int16_t open_read(const char*) { return -1; }
    int16_t read(int16_t, uint8_t*, uint16_t) { return -1; }
    void close(int16_t) {}
    bool find_first(const char*, uint8_t, platform::FindRecord&) { return false; }
    bool find_next(platform::FindRecord&) { return false; }
};

}  // namespace machine
