#include "shift_jis/shift_jis.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>

namespace {

// Each conversion starts afresh: what one call met (a broken sequence at its end, a replaced
// character) must not reach the next.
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

// The C library's converter for code page 932, with the replacements the conversions make: one
// for each refused sequence, as many bytes as its first says (two for a lead byte with a byte
// after it), fewer at the end. What the conversions did before they had tables of their own.
class LibraryConverter {
public:
    LibraryConverter(const char* to, const char* from) : cd_(iconv_open(to, from)), from_utf8_(std::string(from) == "UTF-8") {}
    ~LibraryConverter() { iconv_close(cd_); }
    LibraryConverter(const LibraryConverter&) = delete;
    LibraryConverter& operator=(const LibraryConverter&) = delete;

    std::string convert(const std::string& input, const std::string& replacement) {
        std::string out;
        char* in = const_cast<char*>(input.data());
        size_t in_left = input.size();
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (in_left > 0) {
            char buffer[256];
            char* dst = buffer;
            size_t dst_left = sizeof buffer;
            const size_t result = iconv(cd_, &in, &in_left, &dst, &dst_left);
            out.append(buffer, dst - buffer);
            if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
            const auto lead = static_cast<unsigned char>(*in);
            size_t skip = from_utf8_ ? shift_jis::utf8_length(lead) : shift_jis::is_lead_byte(lead) && in_left >= 2 ? 2 : 1;
            skip = std::min(skip, in_left);
            out.append(replacement);
            in += skip;
            in_left -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t cd_;
    bool from_utf8_;
};

// Every byte alone, every pair of bytes, and each of them cut short at the end, converted as the
// C library's converter does.
TEST(ShiftJis, EveryByteAndPairAsTheLibraryConverterReadsThem) {
    LibraryConverter library("UTF-8", "CP932");
    for (unsigned first = 0; first < 256; ++first) {
        const std::string alone(1, static_cast<char>(first));
        ASSERT_EQ(shift_jis::to_utf8(alone), library.convert(alone, "\xEF\xBF\xBD")) << std::hex << first;
        for (unsigned second = 0; second < 256; ++second) {
            const std::string pair = alone + static_cast<char>(second) + "a";
            ASSERT_EQ(shift_jis::to_utf8(pair), library.convert(pair, "\xEF\xBF\xBD")) << std::hex << first << " " << second;
        }
    }
}

// Every character from U+0000 to U+10FFFF, and the sequences that are no UTF-8 or end too soon,
// each between two letters, converted as the C library's converter does.
TEST(ShiftJis, EveryCharacterAndBrokenSequenceAsTheLibraryConverterWritesThem) {
    LibraryConverter library("CP932", "UTF-8");
    for (uint32_t value = 0; value <= 0x10FFFF; ++value) {
        if (value >= 0xD800 && value <= 0xDFFF) continue;
        std::string text = "a";
        shift_jis::append_utf8(text, value);
        text += "b";
        ASSERT_EQ(shift_jis::from_utf8(text), library.convert(text, "?")) << std::hex << value;
    }
    const std::string broken[] = {
        "\x80", "\xBF", "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xED\xBF\xBF",
        "\xF0\x80\x80\x80", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80", "\xF8\x90\x80\x80", "\xFC\x84\x80\x80",
        "\xFF", "\xE3\x41\x42", "\xE3\x81\x41", "\xC3\xC3\xA9", "\xF0\x9F\x98", "\xE3\x81", "\xC3"};
    for (const std::string& sequence : broken) {
        for (const std::string& text : {"a" + sequence + "bcd", "a" + sequence}) {
            ASSERT_EQ(shift_jis::from_utf8(text), library.convert(text, "?")) << text;
        }
    }
}

TEST(ShiftJis, IsUtf8TakesWholeSequencesAlone) {
    struct Case {
        const char* text;
        bool utf8;
    };
    const Case cases[] = {
        {"", true}, {"PIC.JPG", true}, {"\xE5\x86\x99\xE7\x9C\x9F.jpg", true}, {"\xF0\x9F\x98\x80", true},
        {"\x8E\xCA\x90\x5E.JPG", false},  // Shift-JIS
        {"\xE5\x86", false}, {"\xC0\xAF", false}, {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false},
        {"\xF8\x90\x80\x80", false}, {"\xFC\x84\x80\x80", false}, {"\xFF", false}, {"a\x80", false},
    };
    for (const Case& c : cases) EXPECT_EQ(shift_jis::is_utf8(c.text), c.utf8) << c.text;
}

}  // namespace
