// The Viewer driven by a key script. Input: one byte of options, one byte K, K key bytes, then
// the file. Options choose the output mode, the EMS memory (none, short or plenty), the
// largest frame width, the offset and the clear mode. A key byte's low four bits choose the key, the next two
// how long it is held, bit 6 SHIFT.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_run.h"

namespace {

constexpr const char* KEYS[16] = {"up", "down", "left", "right", "rollup", "rolldown", "home", "ins",
                                  "del", "8", "2", "4", "6", "x", "space", "esc"};
constexpr const char* HELD[4] = {"1", "2", "5", "40"};

std::string key_script(const uint8_t* keys, size_t count) {
    std::string script;
    for (size_t i = 0; i < count; ++i) {
        if (keys[i] & 0x40) script += "shift+";
        script += KEYS[keys[i] & 15];
        script += ':';
        script += HELD[(keys[i] >> 4) & 3];
        script += ' ';
    }
    return script + "esc";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t choice = data[0];
    const size_t key_count = data[1];
    if (size < 2 + key_count) return 0;
    static constexpr const char* MODES[4] = {"-m0", "-m2", "-m5", "-m6"};
    static constexpr uint16_t EMS_PAGES[4] = {2048, 0, 1, 8};
    static constexpr const char* WIDTHS[4] = {"-l1280", "-l640", "-l896", "-l1024"};
    fuzz::RunSettings settings;
    settings.options = {MODES[choice & 3], WIDTHS[(choice >> 4) & 3], "-i2", choice & 0x80 ? "-c1" : "-c0", "-e1"};
    if (choice & 0x40) settings.options.emplace_back("-o-1");
    settings.ems_pages = EMS_PAGES[(choice >> 2) & 3];
    settings.board_running = true;
    settings.key_script = key_script(data + 2, key_count);
    fuzz::run_program_on(settings, {reinterpret_cast<const char*>(data) + 2 + key_count, size - 2 - key_count});
    return 0;
}
