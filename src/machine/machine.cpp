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

void Machine::take_back_last_process() {
    files.close_all();
    heap.release_all();
}

void Machine::notice_break() {
    if (!break_pending) return;
    break_pending = false;
    run_marks.break_taken = true;
    constexpr int SIGINT_NUMBER = 2;
    if (break_handler != nullptr) break_handler(SIGINT_NUMBER);
    // No handler of the program's (a break while the first file is still read, before any
    // display set-up): MS-DOS ends the process itself and takes back what it held as it does so.
    take_back_last_process();
    throw ProgramExit{SIGINT_NUMBER};
}

bool Machine::console_input_ready() {
    // A loop that steps until a key is pressed asks here at every step.
    if (steering.running() && person_drives()) steering.take_step(*clock);
    if (front_end != nullptr) front_end->poll(*this);
    notice_break();
    key_script.count_status_check(keyboard);
    return keyboard.console_key_waiting();
}

bool Machine::awaiting_key() {
    return !keyboard.console_key_waiting() && !break_pending && clock->now() < key_wait_end_;
}

bool Machine::wait_for_person() {
    if (key_delay > MachineClock::Duration::zero()) key_wait_end_ = clock->now() + key_delay;
    front_end->wait_for_key(*this);
    bool delay_over = !keyboard.console_key_waiting() && !break_pending && clock->now() >= key_wait_end_;
    key_wait_end_ = MachineClock::Duration::max();
    return !delay_over;
}

uint8_t Machine::console_read_char() {
    if (front_end != nullptr) front_end->poll(*this);
    notice_break();
    while (!keyboard.console_key_waiting()) {
        if (key_script.active()) {
            key_script.press_next(keyboard);
        } else if (front_end != nullptr) {
            if (!wait_for_person()) keyboard.key_down(HostKey::character, ' ');
            notice_break();
        } else {
            constexpr uint8_t ESC = 0x1B;
            keyboard.key_down(HostKey::character, ESC);
        }
    }
    run_marks.last_key_read = keyboard.console_read_char();
    if (person_drives()) steering.start(*clock);
    return run_marks.last_key_read;
}

}  // namespace machine
