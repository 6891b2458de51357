// A machine clock that a test moves: time stands still until the machine sleeps, and a sleep
// takes no time of the host's.
#pragma once

#include <algorithm>

#include "machine/machine_clock.h"

namespace test_support {

class FakeClock final : public machine::MachineClock {
public:
    Duration now() override { return time; }
    void sleep_until(Duration until) override {
        time = std::max(time, until);
        ++sleeps;
    }

    Duration time{};
    int sleeps = 0;
};

}  // namespace test_support
