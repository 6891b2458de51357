// The options a harness's option bytes choose, one table for every harness that runs the
// whole program: the byte's bits pick rows, so that a mutation of one bit changes one option.
#pragma once

#include <cstdint>

#include "fuzz_run.h"

namespace fuzz {

// First byte: bits 0-2 the mode (the last row -m0 again), bit 3 -y, bits 4-5 the level, bit 6
// -w0, bit 7 the board started by the run (else found running, with -e1). Second byte: bits
// 0-1 the clear mode (the default -c1 twice), bits 2-3 the EMS pages, bits 4-5 the largest
// frame width.
inline void choose_options(uint8_t first, uint8_t second, RunSettings& settings) {
    static constexpr const char* MODES[8] = {"-m0", "-m1", "-m2", "-m3", "-m5", "-m6", "-m8", "-m0"};
    static constexpr const char* LEVELS[4] = {"-i1", "-i2", "-i3", "-i5"};
    static constexpr const char* CLEARS[4] = {"-c0", "-c1", "-c2", "-c1"};
    static constexpr uint16_t EMS_PAGES[4] = {2048, 0, 1, 8};
    static constexpr const char* WIDTHS[4] = {"-l1280", "-l640", "-l896", "-l1024"};
    settings.options = {MODES[first & 7], LEVELS[(first >> 4) & 3], CLEARS[second & 3], WIDTHS[(second >> 4) & 3]};
    if (first & 0x08) settings.options.emplace_back("-y");
    if (first & 0x40) settings.options.emplace_back("-w0");
    settings.ems_pages = EMS_PAGES[(second >> 2) & 3];
    if ((first & 0x80) == 0) {
        settings.options.emplace_back("-e1");
        settings.board_running = true;
    }
}

}  // namespace fuzz
