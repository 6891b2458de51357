// The whole program over one file in every output mode, with and without -y. The first two
// bytes of the input choose the options (run_options.h), the rest is the file.
#include <cstddef>
#include <cstdint>

#include "fuzz_run.h"
#include "run_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    fuzz::RunSettings settings;
    fuzz::choose_options(data[0], data[1], settings);
    fuzz::run_program_on(settings, {reinterpret_cast<const char*>(data) + 2, size - 2});
    return 0;
}
