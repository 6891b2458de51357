// Machine clocks for tests. A fake one that a test moves: time stands still until the machine
// sleeps, and a sleep takes no time of the host's.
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

namespace test_support {

// The host's clock, noting when the machine last slept on it: a pace the machine kept to the
// end of a stretch of time has a sleep near its end. On a host too busy to keep the pace the
// machine never needs to wait, and what a person would see is the host's speed, not the pace.
class WatchedHostClock final : public machine::MachineClock {
public:
    Duration now() override { return machine::host_clock().now(); }
    void sleep_until(Duration until) override {
        machine::host_clock().sleep_until(until);
        last_sleep = until;
    }
    // The machine slept within the last tenth of a second before `end`.
    bool kept_pace_until(Duration end) const { return last_sleep >= end - std::chrono::milliseconds(100); }

    Duration last_sleep{};
};

}  // namespace test_support
