#include <cstdio>
#include <string>
#include <vector>

#include "host/run_program.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    machine::Machine machine;
    int code = host::run_program(machine, arguments);
    std::fwrite(machine.console.output().data(), 1, machine.console.output().size(), stdout);
    return code;
}
