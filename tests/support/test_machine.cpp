#include "support/test_machine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/run_program.h"
#include "shift_jis/shift_jis.h"

namespace test_support {

TestMachine::TestMachine() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mirupix-test-XXXXXX").string();
    directory = mkdtemp(pattern.data());
    machine.files.current_directory = directory;
}

TestMachine::~TestMachine() { std::filesystem::remove_all(directory); }

void TestMachine::add_file(const std::string& name, const std::string& bytes) {
    std::filesystem::path path = std::filesystem::path(directory) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int TestMachine::run(const std::vector<std::string>& arguments) { return host::run_program(machine, arguments); }

std::string TestMachine::output() const { return shift_jis::to_utf8(machine.console.output()); }

std::vector<std::string> announced_files(const std::string& output) {
    std::vector<std::string> files;
    const std::string marker = "ファイル名 = ";
    for (size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at + 1)) {
        size_t start = at + marker.size();
        files.push_back(output.substr(start, output.find('\n', start) - start));
    }
    return files;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string command_output(const std::string& command) {
    std::string text;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return text;
    char bytes[256];
    for (size_t count; (count = std::fread(bytes, 1, sizeof bytes, pipe)) > 0;) text.append(bytes, count);
    pclose(pipe);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

std::string shared_test_images() {
    if (const char* set = std::getenv("MIRUPIX_TEST_IMAGES")) return set;
    std::filesystem::path beside = std::filesystem::path(MIRUPIX_SOURCE_DIR) / ".." / "shared" / "testimages";
    return std::filesystem::exists(beside / "MANIFEST.tsv") ? beside.string() : "";
}

}  // namespace test_support
