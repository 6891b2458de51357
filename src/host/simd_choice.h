// The form of the program's decoding kernels (platform::SimdForm): chosen by the host at start
// and handed to the machine, which answers the program's question with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace host {

// `unnamed`: no --simd was given, so MIRUPIX_SIMD decides, else the widest the processor runs.
enum class SimdChoice : uint8_t { unnamed, automatic, scalar, sse2, avx2 };

// The names --simd takes, and MIRUPIX_SIMD.
inline constexpr std::pair<std::string_view, SimdChoice> SIMD_CHOICES[] = {
    {"auto", SimdChoice::automatic}, {"scalar", SimdChoice::scalar}, {"sse2", SimdChoice::sse2},
    {"avx2", SimdChoice::avx2}};

// Hands the machine the form `choice` asks for, or MIRUPIX_SIMD when it is unnamed (an unknown
// name there is ignored: the variable is a tester's lever, not a user's command). Returns what
// the user is told: "" but when --simd names a form the processor lacks. That form gives the
// widest it has rather than a refusal: the pictures are the same bytes in every form, so one
// command line serves on every processor, and the note says that the run is not what was timed.
std::string hand_over_simd_form(SimdChoice choice);

}  // namespace host
