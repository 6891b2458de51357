// The layers of the source tree, held by reading every #include of src/, quoted or in angle
// brackets. The program's folders are its rows: a file includes only its own folder or one of a
// lower row. The program sees the machine only through the platform seam; the machine knows
// nothing of the program or of the host; the host reaches the program through its entry alone;
// the board's folder is reached through its index; Shift-JIS is text that every side speaks.
// Namespaces name the program's subsystems (app, jpeg, output, board ...), folders its rows, so
// a service keeps the namespace of the subsystem it belongs to.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The program's rows, top first: one folder each, or two side by side that do not include each
// other's files. A new folder of the program must be given a row here.
struct Row {
    const char* name;
    std::vector<std::string> folders;
};

const std::vector<Row>& program_rows() {
    static const std::vector<Row> rows = {
        {"driver", {"app/"}},
        {"viewer", {"viewer/"}},
        {"file decoding and scan driver", {"file_decoding/"}},
        {"writers and display set-up", {"output/"}},
        {"line store and decoding core", {"ems/", "jpeg/"}},
        {"board driver", {"board/"}},
        {"services", {"services/"}},
        {"seam", {"platform/"}},
    };
    return rows;
}

// The folder of a path below src/, with its slash: "jpeg/" for "jpeg/bit_reader.h".
std::string folder_of(const std::string& path) { return path.substr(0, path.find('/') + 1); }

// Depth of the row of a program path: 0 for the top row; -1 when its folder is not the program's.
int row_of(const std::string& path) {
    const std::string folder = folder_of(path);
    const auto& rows = program_rows();
    for (size_t r = 0; r < rows.size(); ++r)
        if (std::find(rows[r].folders.begin(), rows[r].folders.end(), folder) != rows[r].folders.end())
            return static_cast<int>(r);
    return -1;
}

// What each folder outside the program may include besides itself.
struct Neighbour {
    const char* folder;
    std::vector<std::string> may_include;  // folders, or single files
    const char* why;
};

const std::vector<Neighbour>& neighbours() {
    static const std::vector<Neighbour> all = {
        {"shift_jis/", {}, "the text encoding stands on nothing of the project"},
        {"machine/", {"platform/", "shift_jis/"}, "the machine knows only the seam"},
        {"host/", {"machine/", "platform/", "shift_jis/", "app/program.h"},
         "the host starts the program through its entry and knows the rest only as the machine"},
    };
    return all;
}

bool allowed(const std::vector<std::string>& may_include, const std::string& included) {
    return std::any_of(may_include.begin(), may_include.end(),
                       [&](const std::string& place) { return included == place || folder_of(included) == place; });
}

bool is_project_folder(const std::string& folder) {
    return row_of(folder) >= 0 || std::any_of(neighbours().begin(), neighbours().end(),
                                               [&](const Neighbour& n) { return folder == n.folder; });
}

struct Include {
    std::string file;  // below src/
    std::string included;
};

// Every include of a file of the project, in either form; headers of the system and of libraries
// (no folder of the project) are left to the test of what the program takes of its host.
std::vector<Include> includes_below(const fs::path& src) {
    static const std::regex include(R"re(^\s*#\s*include\s*[<"]([^>"]+)[>"])re");
    std::vector<Include> all;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string file = fs::relative(entry.path(), src).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        std::smatch match;
        while (std::getline(in, line))
            if (std::regex_search(line, match, include) && is_project_folder(folder_of(match[1]))) all.push_back({file, match[1]});
    }
    return all;
}

// What a file outside the program breaks by including `included`; "" for nothing.
std::string neighbour_rule(const std::string& file, const std::string& included) {
    for (const Neighbour& n : neighbours())
        if (folder_of(file) == n.folder)
            return folder_of(included) == n.folder || allowed(n.may_include, included) ? "" : n.why;
    return "its folder has no place among the layers";
}

// What breaks a rule, one line per include; "" when every include keeps to the layers.
std::string broken_rules(const std::vector<Include>& includes) {
    const auto& rows = program_rows();
    std::ostringstream broken;
    for (const Include& i : includes) {
        if (i.included.starts_with("machine/board/") && !i.file.starts_with("machine/board/") && i.included != "machine/board/board_device.h" &&
            i.included != "machine/board/board_stream.h")
            broken << i.file << " includes " << i.included << ": the board's folder is reached through board_device.h\n";
        const int from = row_of(i.file);
        if (from < 0) {
            const std::string why = neighbour_rule(i.file, i.included);
            if (!why.empty()) broken << i.file << " includes " << i.included << ": " << why << "\n";
            continue;
        }
        const int to = row_of(i.included);
        if (to < 0 && folder_of(i.included) != "shift_jis/") {
            broken << i.file << " includes " << i.included << ": outside the program\n";
        } else if (to >= 0 && to < from) {
            broken << i.file << " (" << rows[from].name << ") includes " << i.included << " (" << rows[to].name
                   << "), a higher row\n";
        } else if (to == from && folder_of(i.file) != folder_of(i.included)) {
            broken << i.file << " includes " << i.included << ": the folders of one row stand side by side\n";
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
    EXPECT_NE(broken_rules({{"jpeg/huffman_tables.cpp", "file_decoding/scan_driver.h"}}), "");
    EXPECT_NE(broken_rules({{"ems/ems_line_store.cpp", "viewer/viewer.h"}}), "");
    EXPECT_NE(broken_rules({{"services/way_out.cpp", "ems/ems_line_store.h"}}), "");
    EXPECT_NE(broken_rules({{"jpeg/bit_reader.cpp", "machine/machine.h"}}), "");
    EXPECT_NE(broken_rules({{"machine/keyboard.cpp", "services/console_control.h"}}), "");
    EXPECT_NE(broken_rules({{"host/png_files.cpp", "machine/board/board_protocol.h"}}), "");
    EXPECT_NE(broken_rules({{"output/display_setup.cpp", "app/command_line.h"}}), "");
    EXPECT_NE(broken_rules({{"jpeg/bit_reader.cpp", "ems/ems_line_store.h"}}), "") << "side by side";
    EXPECT_NE(broken_rules({{"machine/text_screen.cpp", "host/console_encoding.h"}}), "");
    EXPECT_NE(broken_rules({{"host/main.cpp", "services/decoder_state.h"}}), "");
    EXPECT_NE(broken_rules({{"shift_jis/shift_jis.cpp", "platform/platform.h"}}), "");
    EXPECT_NE(broken_rules({{"codec/new_piece.cpp", "platform/platform.h"}}), "") << "codec/ has no place";
    EXPECT_EQ(broken_rules({{"viewer/viewer.cpp", "board/board_driver.h"},
                            {"file_decoding/scan_driver.cpp", "output/band_writers.h"},
                            {"services/text_output.cpp", "shift_jis/shift_jis.h"},
                            {"host/run_program.cpp", "app/program.h"},
                            {"machine/dos_files.cpp", "shift_jis/shift_jis.h"}}),
              "");
}

// An include in angle brackets is read as well as a quoted one.
TEST(IncludeRules, EitherFormOfIncludeIsRead) {
    const fs::path tree = fs::temp_directory_path() / ("include_rules_" + std::to_string(::getpid()));
    fs::create_directories(tree / "jpeg");
    std::ofstream(tree / "jpeg" / "piece.cpp") << "#include <vector>\n#  include <file_decoding/scan_driver.h>\n#include \"jpeg/piece.h\"\n";
    const std::vector<Include> includes = includes_below(tree);
    fs::remove_all(tree);
    ASSERT_EQ(includes.size(), 2u);
    EXPECT_NE(broken_rules(includes), "");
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
