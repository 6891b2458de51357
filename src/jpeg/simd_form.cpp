#include "jpeg/simd_form.h"

#include <array>

namespace jpeg {

SimdForm simd_form() {
    static const SimdForm form = platform::simd_form();
    return form;
}

const char* simd_form_name(SimdForm form) {
    constexpr std::array<const char*, 3> NAMES = {"scalar", "sse2", "avx2"};
    return NAMES[static_cast<size_t>(form)];
}

}  // namespace jpeg
