// A wildcard run over 2,000 files keeps its memory flat: the far heap's peak, the EMS pages, the
// open files and the host's own heap are the same after 2,000 files as after a few, and the
// standard output grows by exactly what each file prints.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/board_clean.h"
#include "support/picture_runs.h"
#include "support/test_machine.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIRUPIX_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MIRUPIX_ASAN 1
#endif
#ifdef MIRUPIX_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace {

using test_support::encode;
using test_support::SAMPLINGS;
using test_support::TestMachine;

size_t host_heap_in_use() {
#ifdef MIRUPIX_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// Four kinds of file in turn: colour, grey, a picture taller than the frame (the EMS store),
// a picture wider than the screen.
std::vector<std::string> fixtures() {
    return {encode(SAMPLINGS[2], 32, 24, 1), encode(SAMPLINGS[6], 16, 16, 2), encode(SAMPLINGS[1], 16, 900, 3),
            encode(SAMPLINGS[0], 700, 8, 4)};
}

struct WildcardRun {
    size_t far_heap_peak;
    size_t output_bytes;
};

// Files F0000.jpg ... in one run, each ended by space in the Viewer.
WildcardRun run_over(TestMachine& t, int files, bool keep_output) {
    const std::vector<std::string> kinds = fixtures();
    std::string script;
    for (int i = 0; i < files; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%04d.jpg", i);
        t.add_file(name, kinds[static_cast<size_t>(i) % kinds.size()]);
        script += "space ";
    }
    std::string error;
    EXPECT_TRUE(t.machine.key_script.load(script, error)) << error;
    t.machine.console.keep_output = keep_output;
    EXPECT_EQ(t.run({"-c0", "*"}), 0);
    EXPECT_EQ(t.machine.heap.live_blocks, 0);
    EXPECT_EQ(t.machine.ems.open_handles(), 0);
    EXPECT_EQ(t.machine.ems.allocated_pages(), 0);
    EXPECT_EQ(t.machine.files.open_count(), 0);
    test_support::expect_board_clean(t.machine.board);
    return {t.machine.heap.peak_bytes, t.machine.console.output().size()};
}

TEST(LongRuns, TwoThousandFilesKeepMemoryFlat) {
    TestMachine few;
    const WildcardRun short_run = run_over(few, 20, true);
    // The title line, less the empty line that stands before every file's listing but the first.
    const size_t title = few.machine.console.output().find('\n');

    TestMachine many;
    const WildcardRun long_run = run_over(many, 2000, true);
    EXPECT_EQ(long_run.far_heap_peak, short_run.far_heap_peak) << "the band rows of one file at a time";
    EXPECT_EQ(long_run.output_bytes - title, 100 * (short_run.output_bytes - title))
        << "every group of four files prints the same";

    // The host's heap: a second run of 2,000 files on the same machine, with nothing kept of its
    // output, ends holding what the first left.
    TestMachine quiet;
    run_over(quiet, 2000, false);
    const size_t before = host_heap_in_use();
    run_over(quiet, 2000, false);
    const size_t after = host_heap_in_use();
    EXPECT_LT(after, before + 64 * 1024) << before << " bytes before, " << after << " after";
}

}  // namespace
