// The marker loop and every segment parser, fast: the whole input is the file, listed at
// level 3, and the run ends at the start of the first scan, where the far heap has no room for
// the band rows.
#include <cstddef>
#include <cstdint>

#include "fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::RunSettings settings;
    settings.options = {"-i3", "-w0"};
    settings.far_heap_bytes = 0;
    fuzz::run_program_on(settings, {reinterpret_cast<const char*>(data), size});
    return 0;
}
