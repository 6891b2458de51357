#include "machine/steering_pace.h"

namespace machine {

void SteeringPace::start(MachineClock& clock) {
    running_ = true;
    start_ = clock.now();
    tick_ = 0;
    steps_ = 0;
}

void SteeringPace::take_step(MachineClock& clock) {
    if (!running_) start(clock);
    // A tick that passed while the program was busy is not made up for later: no burst.
    const int64_t now_tick = (clock.now() - start_) / TICK;
    if (now_tick > tick_) {
        tick_ = now_tick;
        steps_ = 0;
    }
    const int allowed = tick_ < FINE_TICKS ? 1 : STEPS_PER_TICK;
    if (steps_ >= allowed) {
        ++tick_;
        steps_ = 0;
        clock.sleep_until(start_ + tick_ * TICK);
    }
    ++steps_;
}

}  // namespace machine
