/*
 * Checks how the SIMD form is chosen from the command line, the environment and what the processor
 * can run. Each case sets the environment, parses its arguments and hands the result over, then
 * compares the machine's form and the note returned. The variable and the machine's choice outlast
 * a single case, so a fixture saves and restores them.
 */
#include "host/simd_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "host/host_options.h"
#include "machine/processor.h"

namespace {

using platform::SimdForm;

// Puts MIRUPIX_SIMD and the machine's form back as the tests' host left them.
class SimdChoice : public ::testing::Test {
protected:
    // Runs even after a failed ASSERT. A variable that was unset is removed again, not set to an
    // empty string.
    void TearDown() override {
        if (saved) setenv("MIRUPIX_SIMD", saved->c_str(), 1);
        else unsetenv("MIRUPIX_SIMD");
        machine::choose_simd_form(form_before);
    }

    const char* environment = std::getenv("MIRUPIX_SIMD");
    // A copy, because setenv in the test may invalidate the pointer getenv gave. It must stay
    // declared after `environment`, from which it is initialised.
    std::optional<std::string> saved = environment ? std::optional<std::string>(environment) : std::nullopt;
    SimdForm form_before = machine::chosen_simd_form();
};

// --simd first, MIRUPIX_SIMD when no --simd is given, the widest the processor runs when
// neither names a form; a named form the processor lacks gives its widest, and only --simd's
// is told of.
TEST_F(SimdChoice, TheOptionThenTheEnvironmentThenTheWidest) {
    // Relies on the list running from the narrowest form to the widest.
    const SimdForm widest = machine::runnable_simd_forms().back();
    struct Case {
        std::vector<std::string> arguments;
        const char* environment;  // nullptr: unset
        SimdForm asked;
        bool told_when_lacking;
    };
    // Where nothing valid is named, avx2 stands for the widest: on a lesser processor the check
    // below lowers it to what that one runs.
    const Case cases[] = {
        {{}, nullptr, SimdForm::avx2, false},
        {{}, "scalar", SimdForm::scalar, false},
        {{}, "sse2", SimdForm::sse2, false},
        {{}, "avx2", SimdForm::avx2, false},
        {{}, "mmx", SimdForm::avx2, false},  // an unknown name is ignored
        {{}, "", SimdForm::avx2, false},
        {{}, "SSE2", SimdForm::avx2, false},
        {{"--simd=auto"}, "scalar", SimdForm::avx2, false},
        {{"--simd=scalar"}, "avx2", SimdForm::scalar, true},
        {{"--simd=sse2"}, nullptr, SimdForm::sse2, true},
        {{"--simd=avx2"}, "scalar", SimdForm::avx2, true},
        {{"--simd=scalar", "--simd=sse2"}, nullptr, SimdForm::sse2, true},
    };
    for (const Case& c : cases) {
        const std::string name = c.arguments.empty() ? "MIRUPIX_SIMD=" + std::string(c.environment ? c.environment : "(unset)")
                                                     : c.arguments.back();
        if (c.environment != nullptr) setenv("MIRUPIX_SIMD", c.environment, 1);
        else unsetenv("MIRUPIX_SIMD");
        const host::HostCommandLine command_line = host::split_host_options(c.arguments);
        ASSERT_EQ(command_line.error, "") << name;
        const std::string note = host::hand_over_simd_form(command_line.settings.simd);
        // Compares the forms by their order in the enum. If sse2 is the widest, a case asking for
        // avx2 must end with sse2, and with a note only if --simd=avx2 asked for it.
        const bool lacking = c.asked > widest;
        EXPECT_EQ(machine::chosen_simd_form(), lacking ? widest : c.asked) << name;
        EXPECT_EQ(note != "", lacking && c.told_when_lacking) << name << ": " << note;
        if (note != "") EXPECT_NE(note.find(c.arguments.back() + ": this processor lacks it"), std::string::npos) << note;
    }
}

TEST_F(SimdChoice, AnUnknownFormIsRefused) {
    for (const char* argument : {"--simd=neon", "--simd=", "--simd=AVX2", "--simd=avx512"})
        EXPECT_EQ(host::split_host_options({argument}).error.find("--simd takes auto, scalar, sse2 or avx2"), 0u)
            << argument;
    // Without the equals sign the option gets a message of its own, unlike the empty value in
    // --simd= above.
    EXPECT_EQ(host::split_host_options({"--simd"}).error, "--simd needs a value: --simd=auto|scalar|sse2|avx2");
}

}  // namespace
