#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/front_end_choice.h"
#include "host/help_page.h"
#include "host/host_files.h"
#include "host/host_options.h"
#include "host/machine_setup.h"
#include "host/png_files.h"
#include "host/run_program.h"
#include "host/terminal_front_end.h"

namespace {

machine::Machine* interrupted_machine = nullptr;
volatile sig_atomic_t stop_asked = 0;

// Ctrl-C, SIGTERM and SIGHUP (the terminal gone) end the run alike, as the break key: the flag is
// only raised, and the machine acts on it at the program's next console call, so that the run
// gives back what it took, exits with the break's code 2 and the snapshot is written. Whoever
// sent it wants the program gone: the last screen is not held.
void on_stop_signal(int) {
    stop_asked = 1;
    interrupted_machine->break_pending = true;
}

}  // namespace

int main(int argc, char** argv) {
    host::HostCommandLine command_line = host::split_host_options({argv + 1, argv + argc});
    if (!command_line.error.empty()) return host::refuse(command_line.error);
    const host::HostSettings& settings = command_line.settings;
    if (settings.help || settings.version) {
        std::fputs((settings.help ? host::help_page() : host::version_text()).c_str(), stdout);
        return 0;
    }

    const std::string simd_note = host::hand_over_simd_form(settings.simd);
    if (!simd_note.empty()) std::fprintf(stderr, "mirupix: %s\n", simd_note.c_str());
    static machine::Machine machine;
    std::string error;
    if (!host::set_up_machine(machine, settings, error)) return host::refuse(error);
    for (const std::string* picture : {&settings.snapshot_file, &settings.frame_dump_file})
        if (!picture->empty() && (!host::can_write(*picture, error) || !host::can_write_png(error)))
            return host::refuse(error);
    // Through the C library's files: the C++ streams would bring the whole of their locales into
    // the program, which costs every start its relocations and pages.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> port_trace(nullptr, std::fclose);
    if (!settings.port_trace_file.empty()) {
        if (!host::can_write(settings.port_trace_file, error)) return host::refuse(error);
        port_trace.reset(std::fopen(settings.port_trace_file.c_str(), "wb"));
        if (!port_trace) return host::refuse("cannot write the port trace " + settings.port_trace_file);
        machine.bus.start_trace([file = port_trace.get()](std::string_view text) {
            std::fwrite(text.data(), 1, text.size(), file);
        });
    }

    std::unique_ptr<machine::FrontEnd> front_end = host::open_front_end(settings, error);
    if (!error.empty()) return host::refuse(error);
    // After the front end: the terminal's own handlers, there for crashes, would give it back and
    // end the process by the signal, with no snapshot and the signal's status.
    interrupted_machine = &machine;
    struct sigaction action = {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    host::check_text_font(front_end.get(), settings);
    machine.front_end = front_end.get();
    // The terminal front end has the terminal's screen until it gives it back: a failing run's
    // line written there would be drawn over, so it waits.
    const bool screen_taken =
        dynamic_cast<host::TerminalFrontEnd*>(front_end.get()) != nullptr && ::isatty(STDERR_FILENO);
    std::string held_lines;
    int code = host::run_for_each_file(machine, command_line, [&](const std::string& line) {
        if (screen_taken) held_lines += line;
        else std::fputs(line.c_str(), stderr);
    });
    if (front_end != nullptr && settings.holds_last_screen() && stop_asked == 0)
        front_end->show_last_screen(machine, code);
    machine.front_end = nullptr;

    // Every way the program ends comes back here; the terminal, given back first, shows what
    // follows. An output lost after all (a full disk) is not hidden behind a run that succeeded.
    front_end.reset();
    std::fputs(held_lines.c_str(), stderr);
    machine.bus.finish_trace();
    bool written = !port_trace || (std::fflush(port_trace.get()) == 0 && !std::ferror(port_trace.get()));
    if (!written) std::fprintf(stderr, "mirupix: cannot write %s\n", settings.port_trace_file.c_str());
    if (!settings.snapshot_file.empty() && !host::write_snapshot(machine, settings.snapshot_file)) {
        std::fprintf(stderr, "mirupix: cannot write %s\n", settings.snapshot_file.c_str());
        written = false;
    }
    if (!settings.frame_dump_file.empty() && !host::write_frame_dump(machine.board, settings.frame_dump_file)) {
        std::fprintf(stderr, "mirupix: cannot write %s\n", settings.frame_dump_file.c_str());
        written = false;
    }
    return code == 0 && !written ? host::HOST_ERROR : code;
}
