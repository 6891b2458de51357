// The web page as the monitor and keyboard: the composed screen on the page's canvas, the keys
// of the page, and the machine's time kept by the browser. The program runs on the page's own
// thread, so every wait (a key, a paced step, a redraw) hands the thread back to the browser
// until it is over (Asyncify), and the page stays live while the program runs.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/machine.h"

namespace host {

class PageFrontEnd final : public machine::FrontEnd {
public:
    PageFrontEnd();

    void poll(machine::Machine& machine) override;
    void wait_for_key(machine::Machine& machine) override;
    bool driven_by_person() const override { return true; }
    void file_opened(const std::string& host_path) override;

    // The screen as it stands, on the canvas now.
    void redraw(machine::Machine& machine);

private:
    void take_key_events(machine::Machine& machine);

    std::vector<uint8_t> screen_;  // composed RGB
    std::vector<uint8_t> shown_;   // the screen last put on the canvas
    std::array<bool, 9> held_{};   // the special keys the machine has been told are down
    double last_draw_ms_ = 0;
};

// The browser's clock; sleeping gives the page back to the browser meanwhile.
machine::MachineClock& page_clock();

}  // namespace host
