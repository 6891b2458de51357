#include "host/run_program.h"

#include "app/program.h"
#include "machine/program_exit.h"
#include "platform/shift_jis.h"

namespace host {

int run_program(machine::Machine& machine, const std::vector<std::string>& arguments) {
    std::vector<std::string> sjis_arguments{"MIRUPIX"};
    for (const auto& argument : arguments) sjis_arguments.push_back(shift_jis::from_utf8(argument));
    std::vector<char*> argv;
    for (auto& argument : sjis_arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    machine::set_current(&machine);
    machine.take_back_last_process();
    // A new process has no break handler of its own yet.
    machine.break_handler = nullptr;
    app::reset_program_state();
    int code = 0;
    try {
        app::program_main(static_cast<int>(sjis_arguments.size()), argv.data());
    } catch (const machine::ProgramExit& exit) {
        code = exit.code;
    }
    machine::set_current(nullptr);
    return code;
}

}  // namespace host
