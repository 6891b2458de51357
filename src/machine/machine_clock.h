// The machine's time where a person is involved: what paces the steps a hand steers. A test
// gives the machine a clock of its own and moves it itself.
#pragma once

#include <chrono>

namespace machine {

class MachineClock {
public:
    using Duration = std::chrono::nanoseconds;  // since a start of the clock's own choosing

    virtual ~MachineClock() = default;
    virtual Duration now() = 0;
    virtual void sleep_until(Duration time) = 0;
};

// The host's steady clock; sleeping sleeps.
MachineClock& host_clock();

}  // namespace machine
