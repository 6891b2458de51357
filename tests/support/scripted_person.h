// The person at the keyboard of a whole run: presses the keys of a key script, one each time
// the program waits for a key, and lets the test look at the machine just before each press
// (a stop of the Viewer).
#pragma once

#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "machine/key_script.h"
#include "machine/machine.h"

namespace test_support {

class ScriptedPerson : public machine::FrontEnd {
public:
    // at_stop gets the number of the stop, 0 for the first key the program waits for.
    ScriptedPerson(const std::string& script, std::function<void(int stop)> at_stop) : at_stop_(std::move(at_stop)) {
        std::string error;
        EXPECT_TRUE(script_.load(script, error)) << error;
    }
    void poll(machine::Machine&) override {}
    void wait_for_key(machine::Machine& m) override {
        at_stop_(stops_++);
        script_.press_next(m.keyboard);
    }
    int stops() const { return stops_; }

private:
    machine::KeyScript script_;
    std::function<void(int)> at_stop_;
    int stops_ = 0;
};

}  // namespace test_support
