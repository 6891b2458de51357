#include "machine/machine.h"

#include "machine/program_exit.h"

namespace machine {
namespace {

Machine* current_machine = nullptr;

}  // namespace

// The board sits at the first base, as it comes from the factory.
Machine::Machine() { bus.attach(board, 0); }

Machine& current() { return *current_machine; }

void set_current(Machine* machine) { current_machine = machine; }

void Machine::notice_break() {
    if (!break_pending) return;
    break_pending = false;
    constexpr int SIGINT_NUMBER = 2;
    if (break_handler != nullptr) break_handler(SIGINT_NUMBER);
    throw ProgramExit{SIGINT_NUMBER};
}

}  // namespace machine
