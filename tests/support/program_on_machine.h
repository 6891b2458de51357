// A test fixture for pieces of the program run on their own: a machine of the test's own is the
// current one, and the program's statics start as a run starts them.
#pragma once

#include <gtest/gtest.h>

#include "app/program.h"
#include "machine/machine.h"

namespace test_support {

class ProgramOnMachine : public ::testing::Test {
protected:
    void SetUp() override {
        machine::set_current(&m);
        app::reset_program_state();
    }
    void TearDown() override { machine::set_current(nullptr); }

    machine::Machine m;
};

}  // namespace test_support
