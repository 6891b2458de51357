// The simulated PC-9801 that the program runs on: everything behind src/platform/platform.h.
// A test builds one, configures its parts, runs the program on it (host/run_program.h) and then
// looks at what the program left: standard output, exit code, frame memory, key assignments...
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "machine/bios_display.h"
#include "machine/board/board_device.h"
#include "machine/console.h"
#include "machine/dos_files.h"
#include "machine/ems_driver.h"
#include "machine/far_heap.h"
#include "machine/key_script.h"
#include "machine/keyboard.h"
#include "machine/machine_clock.h"
#include "machine/port_bus.h"
#include "machine/steering_pace.h"
#include "platform/platform.h"

namespace machine {

// What a front end (window, terminal) is told at the program's platform calls, so that it can
// redraw and gather keys from the program's own thread.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // At every console status check and key read; cheap when nothing is due.
    virtual void poll(class Machine& machine) = 0;
    // A key read found nothing waiting: block while machine.awaiting_key() holds.
    virtual void wait_for_key(class Machine& machine) = 0;
    // A person presses the keys (the window, the terminal), so what they steer is paced.
    virtual bool driven_by_person() const { return false; }
    // The program opened this file (the host's path, UTF-8) through MS-DOS.
    virtual void file_opened(const std::string& /*host_path*/) {}
    // The next run is for the number-th of `count` names of the command line.
    virtual void place_in_list(size_t /*number*/, size_t /*count*/) {}
    // The last run ended with `exit_code`, and a person is to see the screen it left: a monitor
    // goes on showing it until they let it go. Called while this is still the machine's front end.
    virtual void show_last_screen(class Machine& /*machine*/, int /*exit_code*/) {}
    // The program reads its file, where it may go on for long without a console call: a front
    // end whose person can break (the window's close button, Ctrl-C at a raw terminal) looks at
    // its input here, as at a poll. It is no console call: key scripts do not count it.
    virtual void file_read(class Machine& /*machine*/) {}
};

class Machine {
public:
    Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    PortBus bus;
    BoardDevice board;
    EmsDriver ems;
    Keyboard keyboard;
    KeyScript key_script;
    Console console;
    DosFiles files;
    FarHeap heap;
    BiosDisplay display;
    FrontEnd* front_end = nullptr;
    MachineClock* clock = &host_clock();
    SteeringPace steering;
    // Whether the monitor's screen (screen_composer.h) shows the text screen: the host's choice.
    bool text_plane_shown = true;

    // The break key: set by a front end or the host's Ctrl-C (from a signal handler, hence
    // atomic), acted on at console calls.
    std::atomic<bool> break_pending = false;
    platform::BreakHandler break_handler = nullptr;

    // A person who leaves a key wait this long has space pressed for them, as in a slideshow;
    // zero: the wait lasts until a key.
    MachineClock::Duration key_delay{};

    // Whether a front end's wait for a key goes on: no key typed, no break asked for, the key
    // delay not over.
    bool awaiting_key();
    // Waits at the front end for a key or a break; false when the key delay ran out first.
    bool wait_for_person();

    // A person at the front end's keys, no key script: the steps they steer are paced.
    bool person_drives() const {
        return front_end != nullptr && front_end->driven_by_person() && !key_script.active();
    }

    // What MS-DOS takes back when a process ends: the files it left open and its far memory.
    // Done as the next run starts, so that a test still sees what a run left.
    void take_back_last_process();

    // Called at the console calls, and at file reads as MS-DOS with BREAK=ON does: runs the
    // break handler, or ends the run, when a break is due.
    void notice_break();

    // What ended the last run, for a host that runs the program once for each of several files;
    // run_program clears it. A run that ends with code 0 after reading ESC as its last key was
    // ended by ESC (the Viewer ends on the key it reads; nothing else reads one after it).
    struct RunMarks {
        uint8_t last_key_read = 0;
        bool break_taken = false;
        bool file_sought = false;  // a file was opened or searched for: the command line was taken
        std::string path_asked;    // the DOS path (Shift-JIS) of the last file the program tried to open
    };
    RunMarks run_marks;

    // The console calls of MS-DOS: standard-input status, and character input without echo.
    // A read that finds nothing waiting takes the next key of the key script, else waits for
    // the front end, else (nobody to press a key) finds ESC.
    bool console_input_ready();
    uint8_t console_read_char();

private:
    // Outside wait_for_person, a front end's wait lasts until a key.
    MachineClock::Duration key_wait_end_ = MachineClock::Duration::max();
};

// The machine the program is running on; set by run_program for the time of one run.
Machine& current();
void set_current(Machine* machine);

}  // namespace machine
