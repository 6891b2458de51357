// The table of host options. A new option is one row here (and its field in HostSettings).
#include "host/host_options.h"

namespace host {
namespace {

bool apply_help(std::string_view, HostSettings& settings, std::string&) {
    settings.help = true;
    return true;
}

bool apply_display(std::string_view value, HostSettings& settings, std::string& error) {
    // Until the window and terminal front ends exist, "auto" has nothing to choose from.
    if (value == "auto" || value == "none") {
        settings.display = Display::none;
        return true;
    }
    if (value == "window" || value == "terminal") {
        error = "--display=" + std::string(value) + " is not built yet; use --display=none";
        return false;
    }
    error = "--display takes auto, window, terminal or none, not \"" + std::string(value) + "\"";
    return false;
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

constexpr HostOption HOST_OPTIONS[] = {
    {"help", "", "list the host options and end", apply_help},
    {"display", "auto|window|terminal|none", "where the screen is shown (auto: the best available)",
     apply_display},
    {"keys", "FILE", "drive the keyboard from a script of key tokens instead of a person", apply_keys},
    {"snapshot", "FILE", "write the screen as PNG at exit", nullptr},
    {"frame-dump", "FILE", "write the whole frame memory as PNG at exit", nullptr},
    {"board", "K", "put the board at port base 0x00D0 + 0x100 x K", nullptr},
    {"ems", "PAGES", "expanded memory in 16 KiB pages (default 2048; 0: no EMS driver)", apply_ems},
    {"port-trace", "FILE", "write every access to the board's ports", nullptr},
    {"scale", "N", "the window's scale factor", nullptr},
};

}  // namespace

std::span<const HostOption> host_options() { return HOST_OPTIONS; }

}  // namespace host
