#include <cstdio>
#include <string>
#include <vector>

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
    machine::Machine machine;
    int code = host::run_program(machine, command_line.program_arguments);
    std::fwrite(machine.console.output().data(), 1, machine.console.output().size(), stdout);
    return code;
}
