// The entry points of the WebAssembly build, called by the page (web/page.js) and by the tests
// under node: one call of web_run is one process of the desktop's binary, on a machine of its
// own, with the same command line (host options included); the machine stays for the caller to
// look at until the next run.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "host/help_page.h"
#include "host/machine_setup.h"
#include "host/host_options.h"
#include "host/run_program.h"
#include "host/web_front_end.h"
#include "machine/screen_composer.h"
#include "machine/text_font.h"

namespace {

std::unique_ptr<machine::Machine> last_machine;
std::vector<uint8_t> screen;

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    for (size_t start = 0; start <= text.size();) {
        size_t end = std::min(text.find('\n', start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

extern "C" {

// `arguments`: the command line after the program's name, one argument a line; `page` nonzero
// when the page's canvas and keys are the monitor and keyboard (unless --display=none). The
// current directory is where the program's relative names start.
EMSCRIPTEN_KEEPALIVE int web_run(const char* arguments, int page) {
    const std::string_view text = arguments;
    host::HostCommandLine command_line = host::split_host_options(text.empty() ? std::vector<std::string>{} : lines_of(text));
    if (!command_line.error.empty()) return host::refuse(command_line.error);
    const host::HostSettings& settings = command_line.settings;
    if (settings.help || settings.version) {
        std::fputs((settings.help ? host::help_page() : host::version_text()).c_str(), stdout);
        std::fflush(stdout);
        return 0;
    }
    // The page saves the screen through its own button, as the browser writes PNG files.
    for (const std::string* file : {&settings.snapshot_file, &settings.frame_dump_file, &settings.port_trace_file})
        if (!file->empty()) return host::refuse("the page writes no file: " + *file + " (the Save button saves the screen)");

    last_machine.reset();  // the last run's memory goes before the next one's is taken
    last_machine = std::make_unique<machine::Machine>();
    machine::Machine& machine = *last_machine;
    std::string error;
    if (!host::set_up_machine(machine, settings, error)) return host::refuse(error);

    std::unique_ptr<host::PageFrontEnd> front_end;
    if (page != 0 && settings.display != host::Display::none) {
        front_end = std::make_unique<host::PageFrontEnd>();
        machine.clock = &host::page_clock();
        if (settings.text_plane && machine::text_font(error) == nullptr)
            std::fprintf(stderr, "mirupix: %s: the text screen is left out\n", error.c_str());
    }
    machine.front_end = front_end.get();
    const int code = host::run_for_each_file(machine, command_line,
                                             [](const std::string& line) { std::fputs(line.c_str(), stderr); });
    // The last screen stays on the canvas, as the window holds it.
    if (front_end) front_end->redraw(machine);
    machine.front_end = nullptr;
    return code;
}

// The composed screen (as --snapshot writes it) of the last run's machine: 640 x 400 RGB.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_screen() {
    screen.resize(size_t{machine::BoardDevice::SCREEN_WIDTH} * machine::BoardDevice::SCREEN_HEIGHT * 3);
    if (last_machine) machine::compose_screen(*last_machine, screen.data());
    return screen.data();
}

// The board's frame memory (as --frame-dump writes it): web_frame_width() x web_frame_lines() RGB.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_frame() { return last_machine ? last_machine->board.frame_pixels() : nullptr; }
EMSCRIPTEN_KEEPALIVE int web_frame_width() { return last_machine ? last_machine->board.display().frame_width : 0; }
EMSCRIPTEN_KEEPALIVE int web_frame_lines() { return last_machine ? last_machine->board.display().frame_lines : 0; }

}  // extern "C"
