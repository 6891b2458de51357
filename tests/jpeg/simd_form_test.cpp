#include "jpeg/simd_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "machine/processor.h"

namespace {

// The scans take the form MIRUPIX_SIMD names wherever this processor runs it, handed from the
// tests' host through the machine and the seam, so that a test run under each name (.ci/run)
// checks that form and no other.
TEST(SimdForm, TheScansTakeTheNamedFormOrTheWidest) {
    const std::span<const jpeg::SimdForm> runnable = machine::runnable_simd_forms();
    ASSERT_FALSE(runnable.empty());
    EXPECT_EQ(runnable.front(), jpeg::SimdForm::scalar);
    const char* named = std::getenv("MIRUPIX_SIMD");
    const auto runs_named = std::find_if(runnable.begin(), runnable.end(), [named](jpeg::SimdForm form) {
        return named != nullptr && std::string(named) == jpeg::simd_form_name(form);
    });
    // The forms a processor runs are the narrowest ones: a name it lacks, or none, gives its widest.
    const jpeg::SimdForm expected = runs_named != runnable.end() ? *runs_named : runnable.back();
    EXPECT_EQ(jpeg::simd_form(), expected) << "MIRUPIX_SIMD=" << (named != nullptr ? named : "(unset)");
    EXPECT_EQ(platform::simd_form(), expected);
}

}  // namespace
