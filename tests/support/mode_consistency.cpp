#include "support/mode_consistency.h"

#include <sstream>
#include <string_view>

#include "platform/shift_jis.h"

namespace test_support {
namespace {

// The lines a mode prints of its own picture's size.
constexpr std::string_view SIZE_LINES[] = {"縮小サイズ = "};

std::string messages(const std::string& sjis_output) {
    std::istringstream lines(shift_jis::to_utf8(sjis_output));
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        bool size_line = false;
        for (std::string_view start : SIZE_LINES) size_line = size_line || line.starts_with(start);
        if (!size_line) kept += line + "\n";
    }
    return kept;
}

}  // namespace

std::string mode_disagreement(const std::vector<ModeRun>& runs) {
    if (runs.empty()) return {};
    const ModeRun& first = runs.front();
    const std::string expected = messages(first.output);
    for (const ModeRun& run : runs) {
        const std::string got = messages(run.output);
        if (run.exit_code == first.exit_code && got == expected) continue;
        std::ostringstream how;
        how << first.mode << " ends with " << first.exit_code << ", " << run.mode << " with " << run.exit_code
            << "\n--- " << first.mode << "\n" << expected << "--- " << run.mode << "\n" << got;
        return how.str();
    }
    return {};
}

}  // namespace test_support
