// A desktop window as the monitor and keyboard: the board's 640 x 400 screen scaled by a whole
// factor with nearest-neighbour pixels, and the keys of the window.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"

struct SDL_Window;

namespace host {

class WindowFrontEnd final : public machine::FrontEnd {
public:
    // Opens the window; `scale` 0 takes the largest factor that fits the desktop. nullptr, with
    // the reason in `error`, when no display server answers.
    static std::unique_ptr<WindowFrontEnd> open(int scale, std::string& error);
    ~WindowFrontEnd() override;
    WindowFrontEnd(const WindowFrontEnd&) = delete;
    WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

    void poll(machine::Machine& machine) override;
    void wait_for_key(machine::Machine& machine) override;

    int scale() const { return scale_; }
    // Shows a 640 x 400 RGB screen now.
    void show(const uint8_t* screen);
    // What the window shows, as RGB rows of 640 x scale by 400 x scale pixels.
    std::vector<uint8_t> read_back() const;

private:
    WindowFrontEnd(SDL_Window* window, int scale);
    void handle_events(machine::Machine& machine, int wait_ms);
    void follow_held_keys(machine::Machine& machine);
    void redraw(machine::Machine& machine);

    SDL_Window* window_;
    int scale_;
    std::vector<uint8_t> screen_;      // composed RGB
    std::vector<uint8_t> shown_;       // the screen last shown
    std::vector<uint8_t> converted_;   // the same in the window surface's pixel format
    std::array<bool, 9> held_{};       // the special keys the machine has been told are down
    bool shift_ = false;
    std::chrono::steady_clock::time_point last_draw_{};
};

}  // namespace host
