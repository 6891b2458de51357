// One file in modes 0, 1 and 8: the three must end with the same exit code and messages
// (support/mode_consistency.h). The first two bytes choose the other options as for the
// program harness, its mode, the Viewer (which reads no bit of the file) and the board's start
// (which reads none either, and is slow) apart.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_run.h"
#include "run_options.h"
#include "support/mode_consistency.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string_view file(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::vector<test_support::ModeRun> runs;
    for (const char* mode : test_support::CONSISTENT_MODES) {
        fuzz::RunSettings settings;
        fuzz::choose_options(static_cast<uint8_t>((data[0] | 0x40) & 0x7F), data[1], settings);
        settings.options.front() = mode;
        std::string output;
        settings.output = &output;
        const int code = fuzz::run_program_on(settings, file);
        runs.push_back({mode, code, std::move(output)});
    }
    if (const std::string how = test_support::mode_disagreement(runs); !how.empty())
        fuzz::broken("the modes disagree", how);
    return 0;
}
