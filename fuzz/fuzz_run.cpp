#include "fuzz_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/run_program.h"
#include "host/simd_choice.h"
#include "machine/machine.h"
#include "support/give_back.h"

namespace fuzz {
namespace {

// The smallest picture: one 8 x 8 grey block, every quantiser 1, every code one bit long.
std::string one_block_file() {
    const std::string one_code = std::string("\x01", 1) + std::string(15, '\0') + std::string(1, '\0');
    return std::string("\xFF\xD8\xFF\xDB\x00\x43\x00", 7) + std::string(64, '\x01') +
           std::string("\xFF\xC0\x00\x0B\x08\x00\x08\x00\x08\x01\x01\x11\x00", 13) +
           std::string("\xFF\xC4\x00\x14\x00", 5) + one_code + std::string("\xFF\xC4\x00\x14\x10", 5) + one_code +
           std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00\x3F\xFF\xD9", 13);
}

const machine::BoardDevice& running_board() {
    static const machine::BoardDevice board = [] {
        machine::Machine machine;
        machine.console.keep_output = false;
        machine.files.add_memory_file(FILE_NAME, one_block_file());
        host::run_program(machine, {"-e1", "-w0", FILE_NAME});
        if (!machine.board.firmware_running() || machine.board.violation_count() != 0)
            broken("the board did not start", machine.board.violation_list());
        return machine.board;
    }();
    return board;
}

// The machine as the settings give it, its files already on the drive; runs the program on
// `name` and checks what the run left.
int run_on(const RunSettings& settings, machine::Machine& machine, const char* name) {
    machine.console.keep_output = settings.output != nullptr;
    machine.ems.settings.pages = settings.ems_pages;
    machine.heap.limit_bytes = settings.far_heap_bytes;
    if (settings.board_running) {
        machine.board = running_board();
        machine.bus.attach(machine.board, 0);
    }
    if (!settings.key_script.empty()) {
        std::string error;
        if (!machine.key_script.load(settings.key_script, error)) broken("the harness made a bad key script: ", error);
    }
    const auto users = test_support::give_user_assignments(machine.keyboard);

    std::vector<std::string> arguments = settings.options;
    arguments.emplace_back(name);
    const int code = host::run_program(machine, arguments);
    if (settings.output != nullptr) *settings.output = machine.console.output();

    if (machine.board.violation_count() != 0)
        broken("the board's protocol was broken", machine.board.violation_list());
    if (code < 0 || code > 5) broken("an exit code the program does not have");
    // Every way out gives back what the run took; files and far memory are the process's own,
    // which MS-DOS frees when it exits, so only a normal end must have closed and freed them.
    if (const std::string held = test_support::left_held(machine, users); !held.empty()) broken("way out: ", held);
    if (code == 0) {
        if (machine.files.open_count() != 0) broken("a file was left open");
        if (machine.heap.live_blocks != 0) broken("far memory was left allocated");
    }
    return code;
}

// A directory of this process's own, in memory where the host has /dev/shm; it goes when the
// process ends normally.
class OwnDirectory {
public:
    OwnDirectory() {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        path = (base / "mirupix-fuzz-XXXXXX").string();
        if (mkdtemp(path.data()) == nullptr) broken("no directory for the files");
    }
    ~OwnDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

const std::string& own_directory() {
    static const OwnDirectory directory;
    return directory.path;
}

// Named to sort behind F1.JPG, F2.JPG and F3.JPG: the search must pass over the first two and
// the open refuse the third, without waiting or reading, wherever the run stands.
void add_no_files(const std::string& directory) {
    if (::mkfifo((directory + "/F1P.JPG").c_str(), 0600) != 0) broken("no FIFO for the run");
    std::filesystem::create_directory(directory + "/F2D.JPG");
    std::ofstream(directory + "/F3H.JPG").close();
    std::filesystem::resize_file(directory + "/F3H.JPG", uintmax_t{1} << 40);
}

}  // namespace

void broken(const char* rule, const std::string& details) {
    std::fprintf(stderr, "fuzz: %s\n%s", rule, details.c_str());
    std::abort();
}

int run_program_on(const RunSettings& settings, std::string_view file) {
    machine::Machine machine;
    machine.files.current_directory = "/nonexistent";
    machine.files.add_memory_file(FILE_NAME, std::string(file));
    return run_on(settings, machine, FILE_NAME);
}

int run_program_on_files(const RunSettings& settings, const std::vector<std::string_view>& files) {
    const std::string& directory = own_directory();
    for (const auto& entry : std::filesystem::directory_iterator(directory)) std::filesystem::remove(entry.path());
    for (size_t n = 0; n < files.size(); ++n)
        std::ofstream(directory + "/F" + std::to_string(n + 1) + ".JPG", std::ios::binary)
            .write(files[n].data(), static_cast<std::streamsize>(files[n].size()));
    add_no_files(directory);
    machine::Machine machine;
    machine.files.current_directory = directory;
    return run_on(settings, machine, "*.JPG");
}

}  // namespace fuzz

// The harnesses' host, once before the first input: the kernels' form as the program's host hands
// it over without --simd (MIRUPIX_SIMD, which fuzz/run sets for each form, else the widest).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    host::hand_over_simd_form(host::SimdChoice::unnamed);
    return 0;
}
