#include "host/run_program.h"

#include "app/program.h"
#include "machine/program_exit.h"
#include "platform/shift_jis.h"

namespace host {
namespace {

bool is_utf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        auto lead = static_cast<unsigned char>(text[at]);
        size_t length = lead < 0x80                   ? 1
                        : lead >= 0xC2 && lead <= 0xDF ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
        if (length == 0 || at + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return false;
        at += length;
    }
    return true;
}

// The program's own rule: an argument that begins with "-" or "/" is an option.
bool is_file_name(const std::string& argument) {
    return argument.empty() || (argument[0] != '-' && argument[0] != '/');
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
        sjis_arguments.push_back(is_utf8(argument) ? shift_jis::from_utf8(argument) : argument);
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

int run_for_each_file(machine::Machine& machine, const std::vector<std::string>& arguments) {
    std::vector<size_t> names;
    for (size_t i = 0; i < arguments.size(); ++i)
        if (is_file_name(arguments[i])) names.push_back(i);
    if (names.size() <= 1) return run_program(machine, arguments);

    int result = 0;
    for (size_t place = 0; place < names.size(); ++place) {
        const size_t name = names[place];
        if (machine.front_end != nullptr) machine.front_end->place_in_list(place + 1, names.size());
        std::vector<std::string> one_file;
        for (size_t i = 0; i < arguments.size(); ++i)
            if (i == name || !is_file_name(arguments[i])) one_file.push_back(arguments[i]);
        int code = run_program(machine, one_file);
        if (code != 0) result = code;
        if (machine.break_pending.exchange(false)) {
            // The break came after the run's last console call: it ends the sequence all the same.
            constexpr int BREAK_CODE = 2;
            return BREAK_CODE;
        }
        if (ends_the_sequence(machine, code)) break;
        // The front end follows the machine into the next run (the text screen back on, say)
        // before the next run's first line is printed.
        if (machine.front_end != nullptr) machine.front_end->poll(machine);
    }
    return result;
}

}  // namespace host
