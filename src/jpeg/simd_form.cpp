#include "jpeg/simd_form.h"

#include <array>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__)
// The C library's header is written in C: its _Bool is C++'s bool (clang knows no other).
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#endif

namespace jpeg {
namespace {

constexpr std::array<const char*, 3> NAMES = {"scalar", "sse2", "avx2"};

std::span<const SimdForm> processor_forms() {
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

SimdForm chosen_form() {
    const std::span<const SimdForm> forms = processor_forms();
    const SimdForm widest = forms.back();
    const char* named = std::getenv("MIRUPIX_SIMD");
    if (named == nullptr) return widest;
    for (size_t k = 0; k < NAMES.size(); ++k)
        if (std::strcmp(named, NAMES[k]) == 0) return static_cast<SimdForm>(k) < widest ? static_cast<SimdForm>(k) : widest;
    return widest;
}

}  // namespace

SimdForm simd_form() {
    static const SimdForm form = chosen_form();
    return form;
}

std::span<const SimdForm> runnable_simd_forms() { return processor_forms(); }

const char* simd_form_name(SimdForm form) { return NAMES[static_cast<size_t>(form)]; }

}  // namespace jpeg
