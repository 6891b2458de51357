#include "platform/shift_jis.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each direction keeps one converter for every call: what one call met (a broken sequence at its
// end, a replaced character) must not reach the next.
TEST(ShiftJis, EveryConversionStartsAfreshWhateverTheLastMet) {
    const std::string a_hiragana = "\x82\xA0";  // あ
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(shift_jis::from_utf8("\xE3\x81"), "?");  // cut short
        EXPECT_EQ(shift_jis::from_utf8("あ"), a_hiragana);
        EXPECT_EQ(shift_jis::from_utf8("x\xF0\x9F\x98\x80y"), "x?y");  // no Shift-JIS form
        EXPECT_EQ(shift_jis::from_utf8("ファイル名 = a.jpg"), "\x83t\x83@\x83""C\x83\x8B\x96\xBC = a.jpg");
        EXPECT_EQ(shift_jis::to_utf8("\x82"), "\xEF\xBF\xBD");  // a lead byte alone
        EXPECT_EQ(shift_jis::to_utf8(a_hiragana), "あ");
        EXPECT_EQ(shift_jis::to_utf8("a\x85\x40" "b"), "a\xEF\xBF\xBD" "b");  // an unassigned code
        EXPECT_EQ(shift_jis::to_utf8(""), "");
    }
}

}  // namespace
