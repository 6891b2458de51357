// The layers of the source tree, held by reading every #include of src/. Inside the program each
// file includes only its own row or a lower one; the program sees the machine only through the
// platform seam, the machine knows nothing of the program, and the board's folder is reached
// through its index.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The program's rows, top first. A file belongs to the row of the longest prefix of its path
// (below src/) that is listed; a new file of the program must be given a row here.
struct Row {
    const char* name;
    std::vector<std::string> prefixes;
};

const std::vector<Row>& program_rows() {
    static const std::vector<Row> rows = {
        {"driver", {"app/program", "app/command_line", "app/file_runs", "app/exit_mode"}},
        {"viewer", {"viewer/"}},
        {"file decoding and scan driver", {"jpeg/marker_loop", "jpeg/frame_header", "jpeg/scan_header", "jpeg/scan_driver"}},
        {"writers and display set-up", {"output/", "board/display_setup"}},
        {"line store and decoding core", {"ems/", "jpeg/"}},
        {"board driver", {"board/"}},
        {"services",
         {"app/text_output", "app/exit_codes", "app/console_control", "app/way_out", "jpeg/decoder_state",
          "output/output_mode"}},
        {"seam", {"platform/"}},
    };
    return rows;
}

// Depth of the row of a program path: 0 for the top row; -1 when no row lists it.
int row_of(const std::string& path) {
    int row = -1;
    size_t longest = 0;
    const auto& rows = program_rows();
    for (size_t r = 0; r < rows.size(); ++r)
        for (const std::string& prefix : rows[r].prefixes)
            if (path.starts_with(prefix) && prefix.size() > longest) row = static_cast<int>(r), longest = prefix.size();
    return row;
}

bool in_folder(const std::string& path, std::initializer_list<const char*> folders) {
    return std::any_of(folders.begin(), folders.end(), [&](const char* f) { return path.starts_with(f); });
}

struct Include {
    std::string file;  // below src/
    std::string included;
};

std::vector<Include> includes_below(const fs::path& src) {
    static const std::regex quoted(R"re(^\s*#\s*include\s+"([^"]+)")re");
    std::vector<Include> all;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string file = fs::relative(entry.path(), src).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        std::smatch match;
        while (std::getline(in, line))
            if (std::regex_search(line, match, quoted)) all.push_back({file, match[1]});
    }
    return all;
}

// What breaks a rule, one line per include; "" when every include keeps to the layers.
std::string broken_rules(const std::vector<Include>& includes) {
    const auto& rows = program_rows();
    std::ostringstream broken;
    for (const Include& i : includes) {
        const bool program = in_folder(i.file, {"app/", "jpeg/", "output/", "board/", "ems/", "viewer/", "platform/"});
        if (in_folder(i.file, {"machine/"}) && !in_folder(i.included, {"machine/", "platform/"}))
            broken << i.file << " includes " << i.included << ": the machine knows only the seam\n";
        if (in_folder(i.included, {"machine/board/"}) && !in_folder(i.file, {"machine/board/"}) &&
            i.included != "machine/board/board_device.h" && i.included != "machine/board/board_stream.h")
            broken << i.file << " includes " << i.included << ": the board's folder is reached through board_device.h\n";
        if (!program) continue;
        const int from = row_of(i.file);
        const int to = row_of(i.included);
        if (from < 0) {
            broken << i.file << " is in no row\n";
        } else if (to < 0) {
            broken << i.file << " includes " << i.included << ": outside the program\n";
        } else if (to < from && fs::path(i.file).stem() != fs::path(i.included).stem()) {
            broken << i.file << " (" << rows[from].name << ") includes " << i.included << " (" << rows[to].name
                   << "), a higher row\n";
        }
    }
    return broken.str();
}

const fs::path SOURCE = fs::path(MIRUPIX_SOURCE_DIR) / "src";

TEST(IncludeRules, EveryFileIncludesOnlyItsOwnRowOrLower) {
    const std::vector<Include> includes = includes_below(SOURCE);
    ASSERT_GT(includes.size(), 200u);
    EXPECT_EQ(broken_rules(includes), "");
}

// The check itself: each kind of broken rule is seen.
TEST(IncludeRules, ABrokenRuleIsSeen) {
    EXPECT_NE(broken_rules({{"jpeg/huffman_tables.cpp", "jpeg/scan_driver.h"}}), "");
    EXPECT_NE(broken_rules({{"ems/ems_line_store.cpp", "viewer/viewer.h"}}), "");
    EXPECT_NE(broken_rules({{"app/way_out.cpp", "ems/ems_line_store.h"}}), "");
    EXPECT_NE(broken_rules({{"jpeg/bit_reader.cpp", "machine/machine.h"}}), "");
    EXPECT_NE(broken_rules({{"machine/keyboard.cpp", "app/console_control.h"}}), "");
    EXPECT_NE(broken_rules({{"host/png_files.cpp", "machine/board/board_protocol.h"}}), "");
    EXPECT_NE(broken_rules({{"app/new_piece.cpp", "platform/platform.h"}}), "") << "app/ has no row of its own";
    EXPECT_EQ(broken_rules({{"viewer/viewer.cpp", "board/board_driver.h"}, {"jpeg/scan_driver.cpp", "output/band_writers.h"}}),
              "");
}

// Every file of the program, below src/, with its text.
std::vector<std::pair<std::string, std::string>> program_sources() {
    std::vector<std::pair<std::string, std::string>> sources;
    for (const auto& entry : fs::recursive_directory_iterator(SOURCE)) {
        const std::string file = fs::relative(entry.path(), SOURCE).generic_string();
        if (!entry.is_regular_file() || row_of(file) < 0) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        sources.emplace_back(file, text.str());
    }
    return sources;
}

// The board's registers are reached only through the board driver: no other file of the program
// makes a port access of its own.
TEST(IncludeRules, OnlyTheBoardDriverTouchesPorts) {
    static const std::regex port_access(R"(platform::(in8|in16|out8|out16|in_pixels24|out_pixels24|out_indexed_bytes)\b)");
    const int board_driver = 5;
    ASSERT_STREQ(program_rows()[board_driver].name, "board driver");
    for (const auto& [file, source] : program_sources()) {
        if (row_of(file) == board_driver) continue;
        EXPECT_FALSE(std::regex_search(source, port_access) && !file.starts_with("platform/")) << file;
    }
}

// What a file of the program takes of its host past the seam: a header of the host's system or
// of its libraries, or the environment; "" when nothing. The host's choices reach the program
// through the seam, so that the program would run the same on any machine that answers it.
std::string host_taken(const std::string& source) {
    static const std::regex host_header(R"re(#\s*include\s*<(sys/[^>]*|unistd\.h|fcntl\.h|dlfcn\.h|SDL[^>]*|png\.h)>)re");
    static const std::regex environment(R"(\b(getenv|secure_getenv|environ)\b)");
    std::smatch match;
    if (std::regex_search(source, match, host_header)) return match.str();
    if (std::regex_search(source, match, environment)) return match.str();
    return "";
}

TEST(IncludeRules, TheProgramTakesNothingOfTheHostPastTheSeam) {
    for (const auto& [file, source] : program_sources()) EXPECT_EQ(host_taken(source), "") << file;
    for (const char* taken : {"#include <sys/platform/x86.h>", "#  include <unistd.h>", "#include <SDL2/SDL.h>",
                              "#include <png.h>", "const char* named = std::getenv(\"MIRUPIX_SIMD\");"})
        EXPECT_NE(host_taken(taken), "") << taken;
    EXPECT_EQ(host_taken("#include <emmintrin.h>\n#include <cstdlib>\n// the environment's variables"), "");
}

}  // namespace
