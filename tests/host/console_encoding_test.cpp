#include "host/console_encoding.h"

#include <gtest/gtest.h>

namespace {

TEST(ConsoleEncoding, ShiftJisOnlyForAShiftJisLocale) {
    using machine::ConsoleEncoding;
    const std::pair<const char*, ConsoleEncoding> cases[] = {
        {"UTF-8", ConsoleEncoding::utf8},
        {"ANSI_X3.4-1968", ConsoleEncoding::utf8},  // the C and POSIX locales
        {"ISO-8859-1", ConsoleEncoding::utf8},
        {"EUC-JP", ConsoleEncoding::utf8},
        {"SHIFT_JIS", ConsoleEncoding::shift_jis},
        {"Shift-JIS", ConsoleEncoding::shift_jis},
        {"SJIS", ConsoleEncoding::shift_jis},
        {"CP932", ConsoleEncoding::shift_jis},
        {"WINDOWS-31J", ConsoleEncoding::shift_jis},
    };
    for (const auto& [codeset, encoding] : cases) EXPECT_EQ(host::encoding_of_codeset(codeset), encoding) << codeset;
}

TEST(ConsoleEncoding, TheOptionDecidesWhenGiven) {
    EXPECT_EQ(host::console_encoding(host::ConsoleChoice::sjis), machine::ConsoleEncoding::shift_jis);
    EXPECT_EQ(host::console_encoding(host::ConsoleChoice::utf8), machine::ConsoleEncoding::utf8);
}

}  // namespace
