// When a person drives, the view a hand steers moves at a pace a person can follow. The
// program scrolls as fast as its loop turns, one step a turn, asking the BIOS for the keys
// held or MS-DOS for a key waiting at every turn; here those queries wait for the display's
// next vertical retrace whenever the run's steps so far are those of the retraces so far. A run of steps
// starts when the program reads a key. Its first retraces pass one step each, so that a tap
// moves the view a few lines; after that, eight, so that a held key crosses a 3,000-line
// picture in about six seconds. Key scripts and runs without a display are not paced.
#pragma once

#include <cstdint>

#include "machine/machine_clock.h"

namespace machine {

class SteeringPace {
public:
    static constexpr int TICKS_PER_SECOND = 60;
    static constexpr MachineClock::Duration TICK{1'000'000'000 / TICKS_PER_SECOND};
    static constexpr int64_t FINE_TICKS = 8;  // about 130 ms of single steps: a tap
    static constexpr int STEPS_PER_TICK = 8;  // then 480 steps a second

    // The program has read a key: a run of steps starts now.
    void start(MachineClock& clock);
    // The program has turned to something else (a file, a message): its next queries are not steps.
    void stop() { running_ = false; }
    bool running() const { return running_; }
    // A query that lets the program take one more step; it returns when the step's retrace has
    // come. Starts a run when none is running.
    void take_step(MachineClock& clock);

private:
    bool running_ = false;
    MachineClock::Duration start_{};
    int64_t steps_ = 0;  // taken since the start
};

}  // namespace machine
