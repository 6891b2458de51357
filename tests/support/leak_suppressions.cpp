// Under AddressSanitizer, the test process and every program it starts (the built binary, in a
// window, a terminal or none) read the repository's LeakSanitizer suppressions, however the
// tests are run: from ctest, by hand, under tmux. An LSAN_OPTIONS given from outside wins. The
// count of suppressed leaks is not printed: a test that reads the program's standard error
// would find it there.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIRUPIX_LEAK_CHECKED 1
#endif
#endif

#ifdef MIRUPIX_LEAK_CHECKED
#include <cstdlib>

#define MIRUPIX_LSAN_OPTIONS "suppressions=" MIRUPIX_SOURCE_DIR "/tests/lsan_suppressions.txt:print_suppressions=0"

// Read by the sanitizer's run-time as this process starts.
extern "C" const char* __lsan_default_options() { return MIRUPIX_LSAN_OPTIONS; }

namespace {

// Inherited by the processes the tests start.
const bool children_suppress = setenv("LSAN_OPTIONS", MIRUPIX_LSAN_OPTIONS, 0) == 0;

}  // namespace
#endif
