// The terminal as the monitor and keyboard: while the text display is off, the board's screen
// on the terminal's alternate screen in half-block cells; the main screen with the listing when
// it is on; keys from the terminal in raw mode.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace host {

class TerminalFrontEnd final : public machine::FrontEnd {
public:
    // Takes over the terminal on `in_fd` (keys) and `out_fd` (screen); nullptr when `in_fd` is
    // not a terminal. The terminal is given back when the front end is destroyed.
    static std::unique_ptr<TerminalFrontEnd> open(int in_fd, int out_fd);
    ~TerminalFrontEnd() override;
    TerminalFrontEnd(const TerminalFrontEnd&) = delete;
    TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

    void poll(machine::Machine& machine) override;
    void wait_for_key(machine::Machine& machine) override;
    bool driven_by_person() const override { return true; }

private:
    TerminalFrontEnd(int in_fd, int out_fd);
    void read_keys(machine::Machine& machine, int timeout_ms);
    void release_taken_key(machine::Machine& machine);
    void follow_text_display(machine::Machine& machine);
    void draw(machine::Machine& machine, bool force);

    int in_fd_;
    int out_fd_;
    std::string pending_input_;
    // A terminal sends no key releases: a special key counts as held until it has been held for
    // one step of the program for every code the terminal sent, and for KEY_HOLD after the last
    // code, longer than the gap between the codes of the terminal's auto-repeat. So every press
    // moves the view, and a held key scrolls without a break.
    bool key_held_ = false;
    machine::HostKey held_key_ = machine::HostKey::up;
    uint32_t held_codes_ = 0;
    machine::MachineClock::Duration last_code_{};
    bool alternate_ = false;
    std::vector<uint8_t> screen_;
    std::vector<uint8_t> shown_;  // the screen last drawn; empty when the terminal must be redrawn
    std::string output_;
    std::chrono::steady_clock::time_point last_draw_{};
};

}  // namespace host
