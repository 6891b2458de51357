// Modes 0, 1 and 8 decode a scan three ways (every block, the first component's blocks, the DC
// terms only) but read the same bits of it, so the same input ends alike in each: with the
// same exit code and the same messages, apart from the lines that name a mode's own sizes.
// Every mode reads the same headers and segments, so every mode ends a file with the same exit
// code. Used by the tests and by the fuzzing harnesses (no test framework here).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace test_support {

inline constexpr std::array<const char*, 3> CONSISTENT_MODES = {"-m0", "-m1", "-m8"};
inline constexpr std::array<const char*, 7> EVERY_MODE = {"-m0", "-m1", "-m2", "-m3", "-m5", "-m6", "-m8"};

struct ModeRun {
    const char* mode;
    int exit_code;
    std::string output;  // standard output as the program wrote it, in Shift-JIS
};

// "" when every run agrees with the first; otherwise the first run that does not and how.
std::string mode_disagreement(const std::vector<ModeRun>& runs);
// The same for the exit codes alone.
std::string exit_code_disagreement(const std::vector<ModeRun>& runs);

}  // namespace test_support
