// Whether this processor has the 256-bit integer vectors (AVX2) that the widest paths use.
// Those paths are built with the target attribute beside their SSE2 and portable forms, which
// compute the same values; the choice is made once, from the processor itself.
#pragma once

namespace jpeg {

inline bool has_avx2() {
#if defined(__GNUC__) && defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

}  // namespace jpeg
