#include "support/mode_consistency.h"

#include <sstream>
#include <string_view>

#include "shift_jis/shift_jis.h"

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

// The first run that differs from the first run in its exit code or, when messages_agree, in
// its messages, and how; "" when none does.
std::string disagreement(const std::vector<ModeRun>& runs, bool messages_agree) {
    if (runs.empty()) return {};
    const ModeRun& first = runs.front();
    const std::string expected = messages(first.output);
    for (const ModeRun& run : runs) {
        const std::string got = messages(run.output);
        if (run.exit_code == first.exit_code && (!messages_agree || got == expected)) continue;
        std::ostringstream how;
        how << first.mode << " ends with " << first.exit_code << ", " << run.mode << " with " << run.exit_code
            << "\n--- " << first.mode << "\n" << expected << "--- " << run.mode << "\n" << got;
        return how.str();
    }
    return {};
}

}  // namespace

std::string mode_disagreement(const std::vector<ModeRun>& runs) { return disagreement(runs, true); }

std::string exit_code_disagreement(const std::vector<ModeRun>& runs) { return disagreement(runs, false); }

}  // namespace test_support
