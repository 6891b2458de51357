#include "support/program_session.h"

#include "services/decoder_state.h"
#include "machine/program_exit.h"
#include "platform/platform.h"

namespace test_support {

ProgramSession::ProgramSession(TestMachine& machine) : machine_(machine), on_machine_(machine.machine) {}

// Before the scope ends: the file is closed on the machine it was opened on.
ProgramSession::~ProgramSession() {
    if (handle_ >= 0) platform::dos_close(handle_);
}

void ProgramSession::open_input(const std::string& bytes) {
    machine_.add_file("INPUT.JPG", bytes);
    if (handle_ >= 0) platform::dos_close(handle_);
    handle_ = platform::dos_open_read("INPUT.JPG");
    jpeg::state.file_handle = handle_;
    jpeg::state.bytes_left = 0;
}

std::optional<int> ProgramSession::call(const std::function<void()>& piece) {
    try {
        piece();
    } catch (const machine::ProgramExit& exit) {
        return exit.code;
    }
    return std::nullopt;
}

}  // namespace test_support
