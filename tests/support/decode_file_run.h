// jpeg::decode_file run on its own, as the program driver calls it for one open file: the
// program's state fresh, the options given, the process exit caught.
#pragma once

#include <functional>
#include <string>

#include "support/test_machine.h"

namespace test_support {

struct DecodeResult {
    static constexpr int RETURNED = -1;
    int exit_code = RETURNED;  // the program's exit code, or RETURNED when decode_file returned
    std::string output;        // standard output as UTF-8
};

// The file is decoded with -i info_level and, when multi_image is true, -y; prepare runs after
// the options are set, just before decode_file (to load tables as an earlier file would...).
// jpeg::state stays as decode_file left it, for the test to look at.
DecodeResult decode_file_run(TestMachine& machine, const std::string& file_bytes, int info_level = 1,
                             bool multi_image = false, const std::function<void()>& prepare = {});
DecodeResult decode_file_run(const std::string& file_bytes, int info_level = 1, bool multi_image = false,
                             const std::function<void()>& prepare = {});

// The Huffman tables 0 and 1 of both classes and the quantisation tables 0 to 3 marked loaded,
// as an earlier file of the run would leave them.
void mark_all_tables_loaded();

}  // namespace test_support
