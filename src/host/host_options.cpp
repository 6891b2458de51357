// The table of host options. A new option is one row here (and its field in HostSettings).
#include "host/host_options.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

namespace host {
namespace {

// --help, --version: an option without a value sets its flag.
template <bool HostSettings::*flag>
bool apply_flag(std::string_view, HostSettings& settings, std::string&) {
    settings.*flag = true;
    return true;
}

// A value that must be one of a few names; `refusal` says which when it is none of them.
template <typename Choice, size_t N>
bool choose(std::string_view value, const std::pair<std::string_view, Choice> (&names)[N], Choice& field,
            std::string_view refusal, std::string& error) {
    for (const auto& [name, choice] : names) {
        if (value == name) {
            field = choice;
            return true;
        }
    }
    error = std::string(refusal) + ", not \"" + std::string(value) + "\"";
    return false;
}

bool apply_console(std::string_view value, HostSettings& settings, std::string& error) {
    constexpr std::pair<std::string_view, ConsoleChoice> NAMES[] = {
        {"utf8", ConsoleChoice::utf8}, {"sjis", ConsoleChoice::sjis}, {"locale", ConsoleChoice::locale}};
    return choose(value, NAMES, settings.console, "--console takes utf8, sjis or locale", error);
}

bool apply_display(std::string_view value, HostSettings& settings, std::string& error) {
    constexpr std::pair<std::string_view, Display> NAMES[] = {
        {"auto", Display::automatic}, {"none", Display::none}, {"window", Display::window},
        {"terminal", Display::terminal}};
    return choose(value, NAMES, settings.display, "--display takes auto, window, terminal or none", error);
}

bool apply_scale(std::string_view value, HostSettings& settings, std::string& error) {
    constexpr int MAX_SCALE = 16;
    int scale = 0;
    auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), scale);
    if (fault != std::errc{} || end != value.data() + value.size() || scale < 1 || scale > MAX_SCALE) {
        error = "--scale takes a whole number from 1 to 16, not \"" + std::string(value) + "\"";
        return false;
    }
    settings.scale = scale;
    return true;
}

bool apply_aspect(std::string_view value, HostSettings& settings, std::string& error) {
    constexpr std::pair<std::string_view, Aspect> NAMES[] = {{"square", Aspect::square}, {"crt", Aspect::crt}};
    return choose(value, NAMES, settings.aspect, "--aspect takes square or crt", error);
}

bool apply_keys(std::string_view value, HostSettings& settings, std::string& error) {
    if (value.empty()) {
        error = "--keys needs a file name: --keys=FILE";
        return false;
    }
    settings.keys_file = value;
    return true;
}

bool apply_ems(std::string_view value, HostSettings& settings, std::string& error) {
    constexpr uint32_t MOST_PAGES = 2048;  // the 32 MiB that EMS 4.0 addresses
    uint32_t pages = 0;
    bool digits = !value.empty() && value.size() <= 4;
    for (char c : value) {
        digits = digits && c >= '0' && c <= '9';
        pages = pages * 10 + static_cast<uint32_t>(c - '0');
    }
    if (!digits || pages > MOST_PAGES) {
        error = "--ems takes a number of 16 KiB pages from 0 (no EMS driver) to 2048, not \"" + std::string(value) + "\"";
        return false;
    }
    settings.ems_pages = static_cast<uint16_t>(pages);
    return true;
}

bool apply_board(std::string_view value, HostSettings& settings, std::string& error) {
    if (value == "none") {
        settings.board_index = -1;
        return true;
    }
    if (value.size() == 1 && value[0] >= '0' && value[0] <= '9') {
        settings.board_index = value[0] - '0';
        return true;
    }
    if (value.size() == 2 && value[0] == '1' && value[1] >= '0' && value[1] <= '5') {
        settings.board_index = 10 + value[1] - '0';
        return true;
    }
    error = "--board takes none or a base index 0 to 15, not \"" + std::string(value) + "\"";
    return false;
}

bool apply_text_plane(std::string_view value, HostSettings& settings, std::string& error) {
    constexpr std::pair<std::string_view, bool> NAMES[] = {{"on", true}, {"off", false}};
    return choose(value, NAMES, settings.text_plane, "--text-plane takes on or off", error);
}

bool apply_hold(std::string_view value, HostSettings& settings, std::string& error) {
    constexpr std::pair<std::string_view, Hold> NAMES[] = {
        {"auto", Hold::automatic}, {"on", Hold::on}, {"off", Hold::off}};
    return choose(value, NAMES, settings.hold, "--hold takes auto, on or off", error);
}

// Seconds, whole or with up to three decimals ("2", "0.5"); no locale decides the point.
bool apply_delay(std::string_view value, HostSettings& settings, std::string& error) {
    constexpr int64_t MOST_MS = 86400 * 1000;
    size_t point = value.find('.');
    std::string_view whole = value.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view{} : value.substr(point + 1);
    auto digits = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    int64_t ms = 0;
    bool valid = !whole.empty() && whole.size() <= 6 && digits(whole) && fraction.size() <= 3 && digits(fraction) &&
                 (point == std::string_view::npos || !fraction.empty());
    if (valid) {
        for (char c : whole) ms = ms * 10 + (c - '0');
        int64_t scale = 100;
        ms *= 1000;
        for (char c : fraction) ms += (c - '0') * scale, scale /= 10;
    }
    if (!valid || ms <= 0 || ms > MOST_MS) {
        error = "--delay takes seconds, more than 0 and at most 86400 (2 or 0.5), not \"" + std::string(value) + "\"";
        return false;
    }
    settings.delay_ms = static_cast<int>(ms);
    return true;
}

bool apply_simd(std::string_view value, HostSettings& settings, std::string& error) {
    return choose(value, SIMD_CHOICES, settings.simd, "--simd takes auto, scalar, sse2 or avx2", error);
}

// --port-trace, --snapshot, --frame-dump: a file name into the field the row names.
template <std::string HostSettings::*field>
bool apply_file(std::string_view value, HostSettings& settings, std::string& error) {
    if (value.empty()) {
        error = "a file name is needed after the =";
        return false;
    }
    settings.*field = value;
    return true;
}

constexpr HostOption HOST_OPTIONS[] = {
    {"help", "", "show this page and end", apply_flag<&HostSettings::help>},
    {"version", "", "show the program's and the project's versions and end", apply_flag<&HostSettings::version>},
    {"display", "auto|window|terminal|none", "where the screen is shown (auto: the best available)",
     apply_display},
    {"keys", "FILE", "drive the keyboard from a script of key tokens instead of a person", apply_keys},
    {"snapshot", "FILE", "write the screen as PNG at exit", apply_file<&HostSettings::snapshot_file>},
    {"frame-dump", "FILE", "write the whole frame memory as PNG at exit", apply_file<&HostSettings::frame_dump_file>},
    {"board", "none|K", "put the board at port base 0x00D0 + 0x100 x K, or leave it out", apply_board},
    {"ems", "PAGES", "expanded memory in 16 KiB pages (default 2048; 0: no EMS driver)", apply_ems},
    {"port-trace", "FILE", "write every port access, one line each", apply_file<&HostSettings::port_trace_file>},
    {"console", "utf8|sjis|locale", "the program's text on standard output as UTF-8 or as its own Shift-JIS "
     "(default locale: Shift-JIS only under a Shift-JIS locale)", apply_console},
    {"scale", "N", "the window's scale factor when it opens (default: the largest that fits)", apply_scale},
    {"fill", "", "the screen as large as the window or full screen holds it, not only at whole factors",
     apply_flag<&HostSettings::fill>},
    {"aspect", "square|crt", "square pixels (16:10), or crt: 4:3 as the PC-98's monitor showed it", apply_aspect},
    {"text-plane", "on|off", "show the text screen over the picture (off: the board's picture alone)",
     apply_text_plane},
    {"hold", "auto|on|off", "keep the last screen after the run: the window until a key, the terminal's "
     "main screen (auto: on for a person, off under --keys)", apply_hold},
    {"delay", "S", "a slideshow: space is pressed after S seconds without a key", apply_delay},
    {"simd", "auto|scalar|sse2|avx2", "the instruction set of the decoding kernels, each giving the same "
     "pictures (default: the one MIRUPIX_SIMD names, else auto: the widest the processor runs)", apply_simd},
};

}  // namespace

std::span<const HostOption> host_options() { return HOST_OPTIONS; }

}  // namespace host
