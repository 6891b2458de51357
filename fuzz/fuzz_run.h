// One run of the whole program for a fuzzing harness: a fresh machine whose drive holds the
// input as its single file (or several files in one directory, for a wildcard run), and the
// checks that turn a broken rule into a crash the fuzzer keeps. The sanitizers see writes
// outside the frame, the band rows and the EMS page frame (guarded); the board's protocol and
// what every end must give back are checked here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// The name the file is given on the drive and on the command line.
inline constexpr const char* FILE_NAME = "F.JPG";

struct RunSettings {
    std::vector<std::string> options;  // before the file name
    std::string key_script;            // empty: every key read finds ESC
    uint32_t far_heap_bytes = 8 * 1024 * 1024;
    // The board starts with its controller loaded and running, as a run in exit mode 1 leaves
    // it; with -e1 the program then skips detection, upload and the start-up delays, which at
    // the simulated board's speed are most of a run.
    bool board_running = false;
    uint16_t ems_pages = 2048;
    std::string* output = nullptr;  // when set, standard output (Shift-JIS) is kept here
};

// Returns the exit code; aborts on a protocol violation of the board, an exit code the program
// does not have, any ending that leaves keys, text screen or EMS pages held, or a normal end
// that leaves files or memory held.
int run_program_on(const RunSettings& settings, std::string_view file);

// The same for one run over several files: F1.JPG, F2.JPG ... in a directory of their own,
// named to the program as "*.JPG", so that they run in this order on one run's state. Behind
// the first three files the pattern also matches what is no JPEG file a run could read: a FIFO
// with no writer, a directory, and a sparse file of 1 TiB, too large for MS-DOS.
int run_program_on_files(const RunSettings& settings, const std::vector<std::string_view>& files);

// Aborts with the rule and its details, for the fuzzer to keep the input.
[[noreturn]] void broken(const char* rule, const std::string& details = {});

}  // namespace fuzz
