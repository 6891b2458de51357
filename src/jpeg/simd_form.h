// The instruction sets the decoding kernels are written for. Every kernel with vector forms has
// a scalar form, an SSE2 form and, where it pays, an AVX2 form, all computing the same bytes;
// each scan takes the routines of one form, chosen once before its loops
// (file_decoding/scan_driver.cpp).
// The SSE2 and AVX2 forms live in translation units of their own (*_sse2.cpp, *_avx2.cpp, one
// rule in CMakeLists.txt builds them, on x86-64 only); the scalar forms are built everywhere.
// On WebAssembly with SIMD128 the SSE2 forms are built too, their intrinsics translated by the
// compiler into SIMD128 instructions; there is no AVX2 form there.
#pragma once

#include "platform/platform.h"

namespace jpeg {

using SimdForm = platform::SimdForm;

// The form of every scan of this process: the platform's answer, asked at the first call only,
// so that no scan pays for the question.
SimdForm simd_form();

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
