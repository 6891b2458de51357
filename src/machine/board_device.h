// The Chromaplane board as a device on the port bus.
#pragma once

#include <cstdint>

namespace machine {

class BoardDevice {
public:
    static constexpr int SCREEN_WIDTH = 640;
    static constexpr int SCREEN_HEIGHT = 400;

    // The picture the monitor shows: SCREEN_WIDTH x SCREEN_HEIGHT pixels of red, green, blue.
    void compose_screen(uint8_t* rgb) const;
};

}  // namespace machine
