#include "machine/processor.h"

#if defined(__x86_64__)
// The C library's header is written in C: its _Bool is C++'s bool (clang knows no other).
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#endif

namespace machine {
namespace {

using platform::SimdForm;

SimdForm& chosen() {
    static SimdForm form = runnable_simd_forms().back();
    return form;
}

}  // namespace

std::span<const SimdForm> runnable_simd_forms() {
#if defined(__x86_64__)
    // From what the C library's loader found out at start: asking the processor again (the
    // compiler's own check does, once a process) traps to the hypervisor at every question in a
    // virtual machine, some 40 µs a process.
    static const bool avx2 = CPU_FEATURE_ACTIVE(AVX2);
    static constexpr SimdForm forms[] = {SimdForm::scalar, SimdForm::sse2, SimdForm::avx2};
    return {forms, avx2 ? 3u : 2u};
#elif defined(MIRUPIX_SSE2_FORMS)
    // A WebAssembly engine that loaded the module runs its SIMD128 instructions.
    static constexpr SimdForm forms[] = {SimdForm::scalar, SimdForm::sse2};
    return {forms, 2};
#else
    static constexpr SimdForm forms[] = {SimdForm::scalar};
    return {forms, 1};
#endif
}

SimdForm choose_simd_form(SimdForm wanted) {
    const SimdForm widest = runnable_simd_forms().back();
    chosen() = wanted < widest ? wanted : widest;
    return chosen();
}

SimdForm chosen_simd_form() { return chosen(); }

}  // namespace machine
