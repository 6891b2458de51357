// Pieces of the program run directly on a test machine, as inside one run: the machine is the
// current one, the program's statics start afresh, and the program's exit is caught.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "support/program_on_machine.h"
#include "support/test_machine.h"

namespace test_support {

class ProgramSession {
public:
    explicit ProgramSession(TestMachine& machine);
    ~ProgramSession();
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // Puts bytes into a file of the drive and opens it as the file the ByteReader reads.
    void open_input(const std::string& bytes);
    // The exit code when the piece ended the program, nothing when it returned.
    std::optional<int> call(const std::function<void()>& piece);
    // Standard output so far, as UTF-8.
    std::string output() const { return machine_.output(); }

private:
    TestMachine& machine_;
    ProgramOnMachine::Scope on_machine_;
    int16_t handle_ = -1;
};

}  // namespace test_support
