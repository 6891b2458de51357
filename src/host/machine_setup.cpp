#include "host/machine_setup.h"

#include <chrono>
#include <cstdio>

#include <unistd.h>

#include "host/console_encoding.h"
#include "host/host_files.h"

namespace host {

int refuse(const std::string& error) {
    std::fprintf(stderr, "mirupix: %s\n", error.c_str());
    return HOST_ERROR;
}

bool set_up_machine(machine::Machine& machine, const HostSettings& settings, std::string& error) {
    if (!settings.keys_file.empty() && !load_key_script(settings.keys_file, machine.key_script, error)) return false;
    if (settings.board_index < 0) machine.bus.detach(machine.board);
    else machine.bus.attach(machine.board, settings.board_index);
    machine.ems.settings.installed = settings.ems_pages > 0;
    machine.ems.settings.pages = settings.ems_pages;
    machine.console.keep_output = false;
    machine.console.pass_through_to(STDOUT_FILENO, console_encoding(settings.console));
    machine.text_plane_shown = settings.text_plane;
    machine.key_delay = std::chrono::milliseconds(settings.delay_ms);
    return true;
}

}  // namespace host
