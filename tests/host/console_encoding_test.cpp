#include "host/console_encoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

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

// A name that says UTF-8 or the C locale's ASCII answers without a locale loaded; every other
// name is left to the locale itself, Shift-JIS ones above all.
TEST(ConsoleEncoding, ALocaleNameAnswersOnlyForUtf8AndTheCLocale) {
    const std::pair<const char*, bool> cases[] = {
        {"", true},           {"C", true},          {"POSIX", true},        {"C.UTF-8", true},
        {"C.utf8", true},     {"en_US.UTF-8", true}, {"de_DE.utf8@euro", true}, {"ja_JP.UTF_8", true},
        {"ja_JP.SJIS", false}, {"ja_JP.Shift_JIS", false}, {"ja_JP", false}, {"ja_JP.eucJP", false},
        {"C.UTF-16", false},  {"japanese", false},  {".UTF-8x", false},
    };
    for (const auto& [name, answered] : cases) EXPECT_EQ(host::names_utf8_or_ascii(name), answered) << name;
}

TEST(ConsoleEncoding, LcAllThenLcCtypeThenLangNameTheLocale) {
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value != nullptr ? value : "", value != nullptr});
    }
    ::setenv("LANG", "ja_JP.SJIS", 1);
    ::setenv("LC_CTYPE", "", 1);
    ::unsetenv("LC_ALL");
    EXPECT_EQ(host::ctype_locale_name(), "ja_JP.SJIS");
    ::setenv("LC_CTYPE", "C.UTF-8", 1);
    EXPECT_EQ(host::ctype_locale_name(), "C.UTF-8");
    ::setenv("LC_ALL", "POSIX", 1);
    EXPECT_EQ(host::ctype_locale_name(), "POSIX");
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) ::unsetenv(name);
    EXPECT_EQ(host::ctype_locale_name(), "");
    EXPECT_EQ(host::console_encoding(host::ConsoleChoice::locale), machine::ConsoleEncoding::utf8);
    for (const Saved& s : saved)
        if (s.set) ::setenv(s.name, s.value.c_str(), 1);
}

TEST(ConsoleEncoding, TheOptionDecidesWhenGiven) {
    EXPECT_EQ(host::console_encoding(host::ConsoleChoice::sjis), machine::ConsoleEncoding::shift_jis);
    EXPECT_EQ(host::console_encoding(host::ConsoleChoice::utf8), machine::ConsoleEncoding::utf8);
}

}  // namespace
