// The terminal as the monitor and keyboard: the whole run on the terminal's alternate screen,
// showing the monitor's screen (the picture in half-block cells, the text screen's characters
// over it while the text display is on); keys from the terminal in raw mode. When the run ends
// the main screen gets the last screen, where the host keeps it, and then everything the program
// printed, as it would have without the picture.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace host {

class TerminalFrontEnd final : public machine::FrontEnd {
public:
    // The controlling terminal (/dev/tty, as less does), so that standard output may go to a
    // file or a pipe; when it goes to the same terminal, it is held until the run ends. nullptr
    // when the process has no controlling terminal.
    static std::unique_ptr<TerminalFrontEnd> open_controlling_terminal();
    // Whether standard output is the controlling terminal (not a pipe, a file or another terminal).
    static bool standard_output_is_controlling_terminal();
    // Takes over the terminal on `in_fd` (keys) and `out_fd` (screen); nullptr when either is
    // not a terminal. The terminal is given back when the front end is destroyed.
    static std::unique_ptr<TerminalFrontEnd> open(int in_fd, int out_fd);
    ~TerminalFrontEnd() override;
    TerminalFrontEnd(const TerminalFrontEnd&) = delete;
    TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

    void poll(machine::Machine& machine) override;
    void wait_for_key(machine::Machine& machine) override;
    bool driven_by_person() const override { return true; }
    // Leaves the alternate screen and draws the last screen once on the main screen, below the
    // cursor, at the terminal's size less the row for what follows; the program's output comes
    // after it when the terminal is given back.
    void show_last_screen(machine::Machine& machine, int exit_code) override;
    void file_read(machine::Machine& machine) override { poll(machine); }

private:
    TerminalFrontEnd(int in_fd, int out_fd);
    void read_keys(machine::Machine& machine, int timeout_ms);
    void release_taken_key(machine::Machine& machine);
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
    int owned_fd_ = -1;  // the controlling terminal's descriptor, when this front end opened it
    std::vector<uint8_t> screen_;
    std::vector<uint8_t> shown_;  // the picture last drawn; empty when the terminal must be redrawn
    uint32_t shown_text_ = 0;     // the text screen's changes() last drawn, 0 for no text shown
    std::string output_;
    std::chrono::steady_clock::time_point last_draw_{};
};

}  // namespace host
