#include "machine/steering_pace.h"

namespace machine {
namespace {

// The steps a run may have taken by the end of this tick of it.
int64_t steps_by_end_of(int64_t tick) {
    if (tick < SteeringPace::FINE_TICKS) return tick + 1;
    return SteeringPace::FINE_TICKS + (tick - SteeringPace::FINE_TICKS + 1) * SteeringPace::STEPS_PER_TICK;
}

}  // namespace

void SteeringPace::start(MachineClock& clock) {
    running_ = true;
    start_ = clock.now();
    steps_ = 0;
}

void SteeringPace::take_step(MachineClock& clock) {
    if (!running_) start(clock);
    // A host too slow to take a tick's steps within it catches up on the next: the view keeps
    // its pace over the run, and never runs ahead of it.
    const int64_t tick = (clock.now() - start_) / TICK;
    if (steps_ >= steps_by_end_of(tick)) clock.sleep_until(start_ + (tick + 1) * TICK);
    ++steps_;
}

}  // namespace machine
