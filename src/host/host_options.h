// The options of the simulated machine: arguments that begin with two dashes. They are taken
// out of the command line before the program sees it (no argument of the program begins with
// "--"), so the program's own command line stays exactly what a PC-98 user would type.
// "--" alone ends them: every argument after it goes to the program as it stands.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/simd_choice.h"

namespace host {

enum class Display : uint8_t { automatic, none, window, terminal };
// The encoding of the program's standard output on the host; `locale` follows LC_CTYPE.
enum class ConsoleChoice : uint8_t { locale, utf8, sjis };
// The shape the window gives the 640 x 400 screen: square pixels (16:10), or 4:3 as the PC-98's
// monitor drew its 400 lines.
enum class Aspect : uint8_t { square, crt };
// Whether the monitor keeps the last screen after the run; `automatic` keeps it for a person,
// not under a key script.
enum class Hold : uint8_t { automatic, on, off };

// What the host options ask for.
struct HostSettings {
    bool help = false;
    bool version = false;
    Display display = Display::automatic;
    int scale = 0;          // the window's scale factor when it opens; 0: the largest that fits the desktop
    bool fill = false;      // the screen as large as the window holds it, not only at whole factors
    Aspect aspect = Aspect::square;
    std::string keys_file;  // "" when the keyboard is not driven by a script
    int board_index = 0;    // base 0x00D0 + 0x100 x K; -1 for no board at all
    std::string port_trace_file;  // "" for none, likewise the two pictures
    std::string snapshot_file;
    std::string frame_dump_file;
    uint16_t ems_pages = 2048;  // expanded memory in 16 KiB pages; 0: no EMS driver
    ConsoleChoice console = ConsoleChoice::locale;
    bool text_plane = true;     // the text screen shown over the picture (window, terminal, snapshot)
    Hold hold = Hold::automatic;
    int delay_ms = 0;           // a key wait of a person presses space after this long; 0: never
    SimdChoice simd = SimdChoice::unnamed;

    bool holds_last_screen() const { return hold == Hold::on || (hold == Hold::automatic && keys_file.empty()); }
};

struct HostOption {
    std::string_view name;   // after the two dashes
    std::string_view value;  // what follows "=", as --help shows it; "" for an option without one
    std::string_view help;
    // Takes the value into the settings, or says in `error` why it cannot.
    bool (*apply)(std::string_view value, HostSettings& settings, std::string& error);
};

// Every host option, one row each, in the order --help lists them.
std::span<const HostOption> host_options();

struct HostCommandLine {
    HostSettings settings;
    std::vector<std::string> program_arguments;  // the rest, in order
    std::vector<std::string> typed_arguments;    // the same as the user typed them, for messages
    // The first of program_arguments that came after "--"; those from here on are one command
    // line as typed at the MS-DOS prompt, never split into runs (run_program.h).
    size_t batch_end = 0;
    std::string error;  // "" when every host option was taken
};

// Before "--", an argument that begins with "/" and whose first component is a directory of the
// host ("/home/me/pic.jpg") is a host path and reaches the program as "A:/home/me/pic.jpg";
// every other "/" argument stays an option of the program ("/m6", "/Y", "/?"), as on MS-DOS.
// After it, every argument goes to the program as it stands.
HostCommandLine split_host_options(const std::vector<std::string>& arguments);

// The text of --help.
std::string host_options_help();

}  // namespace host
