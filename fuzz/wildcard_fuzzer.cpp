// One wildcard run over two to four files in one directory, as "*.JPG" finds them: tables,
// restart interval and the board carried from file to file as the run leaves them, and among
// them a FIFO, a directory and a file of 1 TiB that the run must pass over. Input:
// two option bytes (run_options.h), then the files, each after the first behind FILE_SEPARATOR
// (in the dictionary); an input of one file runs it twice. With the Viewer on, SPACE goes on to
// the next file.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_run.h"
#include "run_options.h"

namespace {

constexpr std::string_view FILE_SEPARATOR = "#NEXTJPG";
constexpr size_t MOST_FILES = 4;

std::vector<std::string_view> split_files(std::string_view files) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < MOST_FILES) {
        const size_t end = files.find(FILE_SEPARATOR);
        if (end == std::string_view::npos) break;
        parts.push_back(files.substr(0, end));
        files.remove_prefix(end + FILE_SEPARATOR.size());
    }
    parts.push_back(files);
    if (parts.size() == 1) parts.push_back(files);
    return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    fuzz::RunSettings settings;
    fuzz::choose_options(data[0], data[1], settings);
    const std::vector<std::string_view> files = split_files({reinterpret_cast<const char*>(data) + 2, size - 2});
    for (size_t n = 0; n < files.size(); ++n) settings.key_script += "space ";
    fuzz::run_program_on_files(settings, files);
    return 0;
}
