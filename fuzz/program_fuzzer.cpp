// The whole program over one file in every output mode, with and without -y. The first byte
// of the input chooses the options, the rest is the file.
#include <cstddef>
#include <cstdint>

#include "fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t choice = data[0];
    static constexpr const char* MODES[8] = {"-m0", "-m1", "-m2", "-m3", "-m5", "-m6", "-m8", "-m0"};
    static constexpr const char* LEVELS[4] = {"-i1", "-i2", "-i3", "-i5"};
    fuzz::RunSettings settings;
    settings.options = {MODES[choice & 7], LEVELS[(choice >> 4) & 3]};
    if ((choice & 7) == 7) settings.options.emplace_back("-l640");
    if (choice & 0x08) settings.options.emplace_back("-y");
    if (choice & 0x40) settings.options.emplace_back("-w0");
    // Starting the board and clearing its whole frame are slow on the simulated board; one
    // input in two does both, the others find the board running.
    if (choice & 0x80) {
        settings.options.emplace_back("-c2");
    } else {
        settings.options.insert(settings.options.end(), {"-c0", "-e1"});
        settings.board_running = true;
    }
    fuzz::run_program_on(settings, {reinterpret_cast<const char*>(data) + 1, size - 1});
    return 0;
}
