// The table of host options. A new option is one row here (and its field in HostSettings).
#include "host/host_options.h"

#include <charconv>
#include <utility>

namespace host {
namespace {

bool apply_help(std::string_view, HostSettings& settings, std::string&) {
    settings.help = true;
    return true;
}

bool apply_display(std::string_view value, HostSettings& settings, std::string& error) {
    constexpr std::pair<std::string_view, Display> NAMES[] = {
        {"auto", Display::automatic}, {"none", Display::none}, {"window", Display::window},
        {"terminal", Display::terminal}};
    for (const auto& [name, display] : NAMES) {
        if (value == name) {
            settings.display = display;
            return true;
        }
    }
    error = "--display takes auto, window, terminal or none, not \"" + std::string(value) + "\"";
    return false;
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

bool apply_keys(std::string_view value, HostSettings& settings, std::string& error) {
    if (value.empty()) {
        error = "--keys needs a file name: --keys=FILE";
        return false;
    }
    settings.keys_file = value;
    return true;
}

constexpr HostOption HOST_OPTIONS[] = {
    {"help", "", "list the host options and end", apply_help},
    {"display", "auto|window|terminal|none", "where the screen is shown (auto: the best available)",
     apply_display},
    {"keys", "FILE", "drive the keyboard from a script of key tokens instead of a person", apply_keys},
    {"snapshot", "FILE", "write the screen as PNG at exit", nullptr},
    {"frame-dump", "FILE", "write the whole frame memory as PNG at exit", nullptr},
    {"board", "K", "put the board at port base 0x00D0 + 0x100 x K", nullptr},
    {"ems", "PAGES", "the size of expanded memory", nullptr},
    {"port-trace", "FILE", "write every access to the board's ports", nullptr},
    {"scale", "N", "the window's scale factor (default: the largest that fits)", apply_scale},
};

}  // namespace

std::span<const HostOption> host_options() { return HOST_OPTIONS; }

}  // namespace host
