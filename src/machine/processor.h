// The processor under the simulated machine, which is the host's own: the vector instructions it
// runs, and the form of them the program's kernels are handed (platform::simd_form).
#pragma once

#include <span>

#include "platform/platform.h"

namespace machine {

// The forms this processor runs, narrowest first: scalar and every wider one up to its widest.
std::span<const platform::SimdForm> runnable_simd_forms();

// The host's choice, made at start: the program asks once a process, so a later choice would not
// reach it. A form the processor lacks gives the widest it runs (it could not run the
// instructions). Returns the form taken. Until it is called, the program gets the widest.
platform::SimdForm choose_simd_form(platform::SimdForm wanted);

platform::SimdForm chosen_simd_form();

}  // namespace machine
