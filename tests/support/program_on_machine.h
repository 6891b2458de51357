// A test fixture for pieces of the program run on their own: a machine of the test's own is the
// current one, and the program's statics start as a run starts them.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "app/program.h"
#include "machine/machine.h"

namespace test_support {

class ProgramOnMachine : public ::testing::Test {
public:
    // The same for a machine that is not the fixture's (one made in the middle of a test for a
    // case of its own, or one outside any fixture), for as long as the scope lives. At its end no
    // machine is current, not even the fixture's, so a piece called after it cannot reach a
    // machine gone.
    class Scope {
    public:
        explicit Scope(machine::Machine& machine) {
            machine::set_current(&machine);
            app::reset_program_state();
        }
        ~Scope() { machine::set_current(nullptr); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

protected:
    void SetUp() override { scope_.emplace(m); }
    void TearDown() override { scope_.reset(); }

    machine::Machine m;

private:
    std::optional<Scope> scope_;
};

}  // namespace test_support
