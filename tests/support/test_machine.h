// A simulated PC-98 for whole-program tests: a scratch directory as its drive, files put into
// it, runs of the program, and the standard output read back as UTF-8.
#pragma once

#include <string>
#include <vector>

#include "machine/machine.h"

namespace test_support {

class TestMachine {
public:
    TestMachine();
    ~TestMachine();
    TestMachine(const TestMachine&) = delete;
    TestMachine& operator=(const TestMachine&) = delete;

    machine::Machine machine;
    std::string directory;  // the drive's current directory on the host

    // name is relative to `directory` and may hold subdirectories ("PHOTO/A.JPG").
    void add_file(const std::string& name, const std::string& bytes);
    // Runs the program with these arguments (UTF-8); returns its exit code.
    int run(const std::vector<std::string>& arguments);
    // Standard output of all runs so far, converted from Shift-JIS.
    std::string output() const;
};

// The paths of the file lines ("ファイル名 = ...") of a run's output, in order.
std::vector<std::string> announced_files(const std::string& output);

// Bytes of a host file.
std::string read_file(const std::string& path);

// What a shell command line prints on standard output, without its last line ends.
std::string command_output(const std::string& command);

// The folder of real JPEG files shared with the project, or "" when it is absent.
std::string shared_test_images();

}  // namespace test_support
