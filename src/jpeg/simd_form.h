// The instruction sets the decoding kernels are written for. Every kernel with vector forms has
// a scalar form, an SSE2 form and, where it pays, an AVX2 form, all computing the same bytes;
// each scan takes the routines of one form, chosen once before its loops (jpeg/scan_driver.cpp).
// The SSE2 and AVX2 forms live in translation units of their own (*_sse2.cpp, *_avx2.cpp, one
// rule in CMakeLists.txt builds them, on x86-64 only); the scalar forms are built everywhere.
// On WebAssembly with SIMD128 the SSE2 forms are built too, their intrinsics translated by the
// compiler into SIMD128 instructions; there is no AVX2 form there.
#pragma once

#if defined(__x86_64__)
#define MIRUPIX_SSE2_FORMS 1
#define MIRUPIX_AVX2_FORMS 1
#elif defined(__wasm_simd128__)
#define MIRUPIX_SSE2_FORMS 1
#endif

#include <cstdint>
#include <span>

namespace jpeg {

enum class SimdForm : uint8_t { scalar, sse2, avx2 };

// The form of every scan of this process: the widest the processor runs, unless the environment
// variable MIRUPIX_SIMD names one (scalar, sse2 or avx2), so that each can be tested and timed
// on one machine. A named form the processor lacks gives the widest it has below that one (it
// could not run the instructions); an unknown name is ignored. Read once, at the first call.
SimdForm simd_form();

// The forms this processor runs, narrowest first: the tests hold each against the others.
std::span<const SimdForm> runnable_simd_forms();

const char* simd_form_name(SimdForm form);

// make.template operator()<F>() for the form given at run time: one switch for every table of
// routines that is chosen by form. Only the forms this build has are instantiated.
template <class Make>
auto with_simd_form(SimdForm form, Make make) {
    switch (form) {
#if defined(MIRUPIX_AVX2_FORMS)
    case SimdForm::avx2:
        return make.template operator()<SimdForm::avx2>();
#endif
#if defined(MIRUPIX_SSE2_FORMS)
    case SimdForm::sse2:
        return make.template operator()<SimdForm::sse2>();
#endif
    default:
        return make.template operator()<SimdForm::scalar>();
    }
}

}  // namespace jpeg
