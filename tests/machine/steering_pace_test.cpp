#include "machine/steering_pace.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fake_clock.h"

namespace {

using machine::SteeringPace;
using namespace std::chrono_literals;

// The steps of a run that steps as fast as it can for `ticks` retraces, counted per retrace.
std::vector<int> steps_per_tick(SteeringPace& pace, test_support::FakeClock& clock, int ticks) {
    std::vector<int> counts(static_cast<size_t>(ticks));
    const auto start = clock.time;
    for (;;) {
        pace.take_step(clock);
        const auto tick = (clock.time - start) / SteeringPace::TICK;
        if (tick >= ticks) return counts;
        ++counts[static_cast<size_t>(tick)];
    }
}

TEST(SteeringPace, SingleStepsForATapThenEightARetrace) {
    test_support::FakeClock clock;
    SteeringPace pace;
    pace.start(clock);
    std::vector<int> counts = steps_per_tick(pace, clock, 60);
    std::vector<int> expected(60, SteeringPace::STEPS_PER_TICK);
    std::fill(expected.begin(), expected.begin() + SteeringPace::FINE_TICKS, 1);
    EXPECT_EQ(counts, expected);
    // A tap, under a tenth of a second: at most eight lines. A held second: 300 to 600.
    int in_a_tenth = 0, in_a_second = 0;
    for (int tick = 0; tick < 60; ++tick) {
        if (tick * SteeringPace::TICK < 100ms) in_a_tenth += counts[static_cast<size_t>(tick)];
        in_a_second += counts[static_cast<size_t>(tick)];
    }
    EXPECT_LE(in_a_tenth, 8);
    EXPECT_GE(in_a_second, 300);
    EXPECT_LE(in_a_second, 600);
}

TEST(SteeringPace, AReadKeyStartsTheSingleStepsAgain) {
    test_support::FakeClock clock;
    SteeringPace pace;
    pace.start(clock);
    steps_per_tick(pace, clock, 20);
    pace.start(clock);
    EXPECT_EQ(steps_per_tick(pace, clock, 3), (std::vector<int>{1, 1, 1}));
    // A step without a key read first starts a run of its own.
    pace.stop();
    EXPECT_FALSE(pace.running());
    EXPECT_EQ(steps_per_tick(pace, clock, 2), (std::vector<int>{1, 1}));
    EXPECT_TRUE(pace.running());
}

TEST(SteeringPace, AHostTooSlowForATickCatchesUpButNeverRunsAhead) {
    test_support::FakeClock clock;
    SteeringPace pace;
    pace.start(clock);
    // The program was busy until the eleventh retrace: its 8 single steps and the eight of each
    // of ticks 8 to 10 are due, taken at once; the next step waits for the next retrace.
    clock.time += 10 * SteeringPace::TICK;
    const int due = SteeringPace::FINE_TICKS + 3 * SteeringPace::STEPS_PER_TICK;
    for (int step = 0; step < due; ++step) pace.take_step(clock);
    EXPECT_EQ(clock.sleeps, 0);
    pace.take_step(clock);
    EXPECT_EQ(clock.sleeps, 1);
    EXPECT_EQ(clock.time, 11 * SteeringPace::TICK);
}

}  // namespace
