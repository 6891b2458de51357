// A desktop window as the monitor and keyboard: the board's 640 x 400 screen scaled by the
// largest whole factor that fits the window (with --fill, as large as it fits), in the shape
// --aspect asks for, with nearest-neighbour pixels, centred on black; the keys of the window,
// F11 for full screen.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host_options.h"
#include "host/screen_placement.h"
#include "machine/machine.h"

struct SDL_Window;

namespace host {

class WindowFrontEnd final : public machine::FrontEnd {
public:
    // Opens the window as the host options ask (--scale, --fill, --aspect, --hold). nullptr, with
    // the reason in `error`, when no display server answers.
    static std::unique_ptr<WindowFrontEnd> open(const HostSettings& settings, std::string& error);
    ~WindowFrontEnd() override;
    WindowFrontEnd(const WindowFrontEnd&) = delete;
    WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

    void poll(machine::Machine& machine) override;
    void wait_for_key(machine::Machine& machine) override;
    bool driven_by_person() const override { return true; }
    void file_read(machine::Machine& machine) override { poll(machine); }
    // The title names the file being shown and its place among several: "MIRUPIX — b.jpg [2/3]".
    void file_opened(const std::string& host_path) override;
    void place_in_list(size_t number, size_t count) override;
    // Until a key, the close button, the break key or the key delay, with the title saying that
    // the run has ended; not after the window was closed or lost.
    void show_last_screen(machine::Machine& machine, int exit_code) override;

    // The factor the screen is shown at (rounded down where --fill gives a fraction).
    int scale() const { return placement_.width / machine::BoardDevice::SCREEN_WIDTH; }
    // Shows a 640 x 400 RGB screen now.
    void show(const uint8_t* screen);
    // What the window shows, as RGB rows of its whole width and height.
    struct Size {
        int width;
        int height;
    };
    Size size() const;
    std::vector<uint8_t> read_back() const;

private:
    WindowFrontEnd(SDL_Window* window, const HostSettings& settings);
    static std::unique_ptr<WindowFrontEnd> open_quietly(const HostSettings& settings, std::string& note,
                                                        std::string& error);
    void set_title(const std::string& title);
    void handle_events(machine::Machine& machine, int wait_ms);
    void follow_held_keys(machine::Machine& machine);
    void toggle_full_screen();
    void redraw(machine::Machine& machine);
    void present();

    SDL_Window* window_;
    bool fill_;
    Aspect aspect_;
    Placement placement_{};
    std::vector<uint32_t> columns_;    // for each shown column, the byte of its pixel in a converted row
    std::vector<uint8_t> screen_;      // composed RGB
    std::vector<uint8_t> shown_;       // the screen last shown
    std::vector<uint8_t> converted_;   // the same in the window surface's pixel format
    std::array<bool, 9> held_{};       // the special keys the machine has been told are down
    bool shift_ = false;
    bool closing_ = false;  // the close button or the break key ended the run
    std::string place_;     // " [2/3]" with several names, else ""
    std::chrono::steady_clock::time_point last_draw_{};
};

}  // namespace host
