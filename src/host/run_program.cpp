#include "host/run_program.h"

#include <algorithm>

#include "app/program.h"
#include "host/program_messages.h"
#include "machine/program_exit.h"
#include "shift_jis/shift_jis.h"

namespace host {
namespace {

// The program's own rule: an argument that begins with "-" or "/" is an option.
bool is_file_name(const std::string& argument) {
    return argument.empty() || (argument[0] != '-' && argument[0] != '/');
}

// The name a run's line on standard error gives: the file name as typed, or, under the
// program's own wildcard, the typed directory with the name of the file the program was on.
std::string name_of_run(const machine::Machine& machine, std::string typed) {
    if (!shift_jis::is_utf8(typed)) typed = shift_jis::to_utf8(typed);
    const std::string& asked = machine.run_marks.path_asked;
    if (typed.find_first_of("*?") == std::string::npos || asked.empty()) return typed;
    std::string opened = shift_jis::to_utf8(asked);
    return typed.substr(0, typed.find_last_of("/\\:") + 1) + opened.substr(opened.find_last_of("/\\:") + 1);
}

// Whether the sequence of runs stops after this one.
bool ends_the_sequence(const machine::Machine& machine, int code) {
    constexpr uint8_t ESC = 0x1B;
    const machine::Machine::RunMarks& marks = machine.run_marks;
    if (marks.break_taken) return true;
    switch (code) {
        case 0:
            return marks.last_key_read == ESC;
        case 2:
            return !marks.file_sought;
        case 3:
            return false;
        default:  // 1 usage, 4 board or memory, 5 expanded memory
            return true;
    }
}

}  // namespace

int run_program(machine::Machine& machine, const std::vector<std::string>& arguments) {
    std::vector<std::string> sjis_arguments{"MIRUPIX"};
    for (const auto& argument : arguments)
        sjis_arguments.push_back(shift_jis::is_utf8(argument) ? shift_jis::from_utf8(argument) : argument);
    std::vector<char*> argv;
    for (auto& argument : sjis_arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    machine::set_current(&machine);
    machine.take_back_last_process();
    // A new process has no break handler of its own yet.
    machine.break_handler = nullptr;
    machine.run_marks = {};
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

int run_for_each_file(machine::Machine& machine, const HostCommandLine& command_line,
                      const std::function<void(const std::string& line)>& report) {
    const std::vector<std::string>& arguments = command_line.program_arguments;
    auto report_failure = [&](int code, size_t name) {
        if (!report || code == 0) return;
        std::string typed = name < arguments.size() ? command_line.typed_arguments[name] : "";
        report(failure_line(code, shift_jis::to_utf8(machine.console.last_line()), name_of_run(machine, typed)));
    };
    std::vector<size_t> names;
    for (size_t i = 0; i < command_line.batch_end; ++i)
        if (is_file_name(arguments[i])) names.push_back(i);
    if (names.size() <= 1) {
        // The program takes the first name, before "--" or after it.
        size_t name = static_cast<size_t>(std::find_if(arguments.begin(), arguments.end(), is_file_name) - arguments.begin());
        int code = run_program(machine, arguments);
        report_failure(code, name);
        return code;
    }

    int result = 0;
    for (size_t place = 0; place < names.size(); ++place) {
        const size_t name = names[place];
        if (machine.front_end != nullptr) machine.front_end->place_in_list(place + 1, names.size());
        std::vector<std::string> one_file;
        for (size_t i = 0; i < arguments.size(); ++i)
            if (i == name || i >= command_line.batch_end || !is_file_name(arguments[i])) one_file.push_back(arguments[i]);
        int code = run_program(machine, one_file);
        // A break that came after the run's last console call ends the sequence all the same.
        constexpr int BREAK_CODE = 2;
        bool late_break = machine.break_pending.exchange(false);
        if (late_break) code = BREAK_CODE;
        report_failure(code, name);
        if (code != 0) result = code;
        if (late_break || ends_the_sequence(machine, code)) break;
        // The front end follows the machine into the next run (the text screen back on, say)
        // before the next run's first line is printed.
        if (machine.front_end != nullptr) machine.front_end->poll(machine);
    }
    return result;
}

}  // namespace host
