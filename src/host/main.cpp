#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/front_end_choice.h"
#include "host/host_options.h"
#include "host/png_files.h"
#include "host/run_program.h"

namespace {

machine::Machine* interrupted_machine = nullptr;

// Ctrl-C only raises the flag; the machine acts on it at the program's next console call.
void on_interrupt(int) { interrupted_machine->break_pending = true; }

bool load_key_script(const std::string& file, machine::KeyScript& script, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the key script " + file;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return script.load(text.str(), error);
}

}  // namespace

int main(int argc, char** argv) {
    constexpr int HOST_ERROR = 2;  // the program's own code for a bad command line
    host::HostCommandLine command_line = host::split_host_options({argv + 1, argv + argc});
    if (!command_line.error.empty()) {
        std::fprintf(stderr, "mirupix: %s\n", command_line.error.c_str());
        return HOST_ERROR;
    }
    if (command_line.settings.help) {
        std::fputs(host::host_options_help().c_str(), stdout);
        return 0;
    }

    static machine::Machine machine;
    std::string error;
    if (!command_line.settings.keys_file.empty() &&
        !load_key_script(command_line.settings.keys_file, machine.key_script, error)) {
        std::fprintf(stderr, "mirupix: %s\n", error.c_str());
        return HOST_ERROR;
    }
    const host::HostSettings& settings = command_line.settings;
    if (settings.board_index < 0) machine.bus.detach(machine.board);
    else machine.bus.attach(machine.board, settings.board_index);
    // Made only when asked for: a file stream, even one never opened, costs its locale's set-up.
    std::unique_ptr<std::ofstream> port_trace;
    if (!settings.port_trace_file.empty()) {
        port_trace = std::make_unique<std::ofstream>(settings.port_trace_file, std::ios::binary);
        if (!*port_trace) {
            std::fprintf(stderr, "mirupix: cannot write the port trace %s\n", settings.port_trace_file.c_str());
            return HOST_ERROR;
        }
        machine.bus.start_trace(*port_trace);
    }
    machine.ems.settings.installed = settings.ems_pages > 0;
    machine.ems.settings.pages = settings.ems_pages;
    machine.console.keep_output = false;
    machine.console.pass_through_to(STDOUT_FILENO);

    interrupted_machine = &machine;
    struct sigaction action = {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);

    std::unique_ptr<machine::FrontEnd> front_end =
        host::open_front_end(command_line.settings.display, command_line.settings.scale, error);
    if (!error.empty()) {
        std::fprintf(stderr, "mirupix: %s\n", error.c_str());
        return HOST_ERROR;
    }
    machine.text_plane_shown = settings.text_plane;
    host::check_text_font(front_end.get(), settings);
    machine.front_end = front_end.get();
    int code = host::run_program(machine, command_line.program_arguments);
    machine.front_end = nullptr;

    // Every way the program ends comes back here; the terminal, given back first, shows what
    // follows.
    front_end.reset();
    machine.bus.finish_trace();
    if (!settings.snapshot_file.empty() && !host::write_snapshot(machine, settings.snapshot_file))
        std::fprintf(stderr, "mirupix: cannot write %s\n", settings.snapshot_file.c_str());
    if (!settings.frame_dump_file.empty() && !host::write_frame_dump(machine.board, settings.frame_dump_file))
        std::fprintf(stderr, "mirupix: cannot write %s\n", settings.frame_dump_file.c_str());
    return code;
}
