#include "host/simd_choice.h"

#include <cstdlib>

#include "machine/processor.h"

namespace host {
namespace {

using platform::SimdForm;

SimdChoice fallback_choice() {
    const char* named = std::getenv("MIRUPIX_SIMD");
    for (const auto& [name, choice] : SIMD_CHOICES)
        if (named != nullptr && name == named) return choice;
    return SimdChoice::automatic;
}

// `automatic` asks for the widest there is, which the machine brings down to the processor's.
SimdForm asked_form(SimdChoice choice) {
    switch (choice) {
        case SimdChoice::scalar:
            return SimdForm::scalar;
        case SimdChoice::sse2:
            return SimdForm::sse2;
        default:
            return SimdForm::avx2;
    }
}

std::string_view name_of(SimdChoice choice) {
    for (const auto& [name, named] : SIMD_CHOICES)
        if (named == choice) return name;
    return {};
}

}  // namespace

std::string hand_over_simd_form(SimdChoice choice) {
    const SimdForm asked = asked_form(choice == SimdChoice::unnamed ? fallback_choice() : choice);
    const bool lacked = machine::choose_simd_form(asked) != asked;
    // `automatic` names no form of its own: only a named one can be lacked.
    if (!lacked || choice == SimdChoice::unnamed || choice == SimdChoice::automatic) return "";
    return "--simd=" + std::string(name_of(choice)) + ": this processor lacks it; the widest form it runs is taken";
}

}  // namespace host
