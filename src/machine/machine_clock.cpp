#include "machine/machine_clock.h"

#include <thread>

namespace machine {
namespace {

class HostClock final : public MachineClock {
public:
    Duration now() override { return std::chrono::steady_clock::now().time_since_epoch(); }
    void sleep_until(Duration time) override {
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(time));
    }
};

}  // namespace

MachineClock& host_clock() {
    static HostClock clock;
    return clock;
}

}  // namespace machine
