// The tests' host. It hands the kernels' form over as the program's host does without --simd
// (MIRUPIX_SIMD, else the widest), before any test asks: the program asks once a process, so
// that .ci/run's runs under each name test that form and no other.
#include <gtest/gtest.h>

#include "host/simd_choice.h"

int main(int argc, char** argv) {
    host::hand_over_simd_form(host::SimdChoice::unnamed);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
