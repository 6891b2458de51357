#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/front_end_choice.h"
#include "host/host_options.h"
#include "host/run_program.h"

int main(int argc, char** argv) {
    host::HostCommandLine command_line = host::split_host_options({argv + 1, argv + argc});
    if (!command_line.error.empty()) {
        std::fprintf(stderr, "mirupix: %s\n", command_line.error.c_str());
        return 2;
    }
    if (command_line.settings.help) {
        std::fputs(host::host_options_help().c_str(), stdout);
        return 0;
    }
    std::string error;
    std::unique_ptr<machine::FrontEnd> front_end =
        host::open_front_end(command_line.settings.display, command_line.settings.scale, error);
    if (!error.empty()) {
        std::fprintf(stderr, "mirupix: %s\n", error.c_str());
        return 2;
    }
    machine::Machine machine;
    machine.front_end = front_end.get();
    int code = host::run_program(machine, command_line.program_arguments);
    machine.front_end = nullptr;
    front_end.reset();  // the terminal is given back before anything more is written to it
    std::fwrite(machine.console.output().data(), 1, machine.console.output().size(), stdout);
    return code;
}
