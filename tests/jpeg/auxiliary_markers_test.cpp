// DRI, DNL, APP0, the other APPn and COM: what they store, list and refuse, and that the stream
// goes on right after them.
#include <gtest/gtest.h>

#include "services/decoder_state.h"
#include "support/decode_file_run.h"
#include "support/marker_builder.h"

namespace {

using namespace std::string_literals;
using test_support::decode_file_run;
using test_support::DecodeResult;
using test_support::MarkerBuilder;
using test_support::u16;

constexpr const char* NO_IMAGE_MESSAGE = "画像のないデータです。\n";

// SOI, the segments of the test, EOI: the listing at level 2 or more starts with "SOI :".
DecodeResult run_segments(const MarkerBuilder& segments, int info_level) {
    return decode_file_run(MarkerBuilder().soi().raw(segments.bytes()).eoi().bytes(), info_level);
}

TEST(RestartInterval, IsStoredWithACountdownOneHigherAndListed) {
    for (int interval : {0, 4, 32767, 32768, 65535}) {
        SCOPED_TRACE(interval);
        DecodeResult result = run_segments(MarkerBuilder().dri(interval), 3);
        EXPECT_EQ(result.exit_code, DecodeResult::RETURNED);
        EXPECT_EQ(result.output, "SOI :\nDRI : length=2\n    : interval = " + std::to_string(interval) + "\n" + NO_IMAGE_MESSAGE);
        EXPECT_EQ(jpeg::state.restart_interval, static_cast<int16_t>(interval));
        EXPECT_EQ(jpeg::state.restart_countdown, static_cast<int16_t>(interval + 1));
    }
    EXPECT_EQ(run_segments(MarkerBuilder().dri(4), 2).output, std::string("SOI :\nDRI : length=2\n") + NO_IMAGE_MESSAGE);
    EXPECT_EQ(run_segments(MarkerBuilder().dri(4), 1).output, NO_IMAGE_MESSAGE);
}

TEST(NumberOfLines, ReplacesTheImageHeightAndIsListed) {
    std::string bytes = MarkerBuilder().soi().sof(0xC0, 16, 24, {{1, 1, 1, 0}}).dnl(300).eoi().bytes();
    DecodeResult result = decode_file_run(bytes, 3);
    EXPECT_EQ(result.exit_code, DecodeResult::RETURNED);
    EXPECT_NE(result.output.find("DNL : length=2\n    : 修正された画像サイズ 24 X 300\n"), std::string::npos) << result.output;
    EXPECT_EQ(jpeg::state.image_height, 300);
}

TEST(NumberOfLines, ANumberOfLinesTheFrameHeaderWouldRefuseIsRefused) {
    for (int lines : {0, 32768, 65535}) {
        std::string bytes = MarkerBuilder().soi().sof(0xC0, 16, 24, {{1, 1, 1, 0}}).dnl(lines).eoi().bytes();
        DecodeResult result = decode_file_run(bytes, 1);
        EXPECT_EQ(result.exit_code, 3);
        EXPECT_EQ(result.output, "画像サイズ = 24 X 16\n画像サイズ(24 X " + std::to_string(static_cast<int16_t>(lines)) + ")が異常です。\n");
    }
}

TEST(AuxiliaryMarkers, DriAndDnlRefuseSegmentsLongerThanTheirBuffer) {
    struct Case {
        uint8_t code;
        uint16_t length_field;
        const char* message;
    };
    const Case cases[] = {
        {0xDD, 0, "ＤＲＩのパラメタ域が長すぎます(65534)。\n"},
        {0xDD, 1, "ＤＲＩのパラメタ域が長すぎます(65535)。\n"},
        {0xDD, 4099, "ＤＲＩのパラメタ域が長すぎます(4097)。\n"},
        {0xDC, 1, "ＤＮＬのパラメタ域が長すぎます(65535)。\n"},
        {0xDC, 4099, "ＤＮＬのパラメタ域が長すぎます(4097)。\n"},
    };
    for (const auto& c : cases) {
        DecodeResult result = run_segments(MarkerBuilder().segment_with_length(c.code, c.length_field, "\x00\x10"s), 1);
        EXPECT_EQ(result.exit_code, 3);
        EXPECT_EQ(result.output, c.message);
    }
    // 4096 is the buffer's room: read whole, then the stream goes on.
    std::string longest_payload = u16(9);
    longest_payload.append(4094, 'x');
    DecodeResult longest = run_segments(MarkerBuilder().segment(0xDD, longest_payload), 3);
    EXPECT_EQ(longest.output, std::string("SOI :\nDRI : length=4096\n    : interval = 9\n") + NO_IMAGE_MESSAGE);
}

TEST(Jfif, TheVersionIsListedAtLevelThree) {
    EXPECT_EQ(run_segments(MarkerBuilder().jfif_app0(1, 2), 3).output,
              std::string("SOI :\nAPP0: length=14\n    : JFIF Version 1.2\n") + NO_IMAGE_MESSAGE);
    EXPECT_EQ(run_segments(MarkerBuilder().jfif_app0(1, 2), 2).output, std::string("SOI :\nAPP0: length=14\n") + NO_IMAGE_MESSAGE);
    EXPECT_EQ(run_segments(MarkerBuilder().jfif_app0(1, 2), 1).output, NO_IMAGE_MESSAGE);
}

TEST(Jfif, OtherAndTooShortApp0SegmentsAreNotJfif) {
    const std::string not_jfif = "    : 未知の形式です。JFIFではありません。\n";
    EXPECT_EQ(run_segments(MarkerBuilder().app(0, "JFXX\0\x10"s), 3).output,
              "SOI :\nAPP0: length=6\n" + not_jfif + NO_IMAGE_MESSAGE);
    EXPECT_EQ(run_segments(MarkerBuilder().app(0, "JFIF"s), 3).output, "SOI :\nAPP0: length=4\n" + not_jfif + NO_IMAGE_MESSAGE);
    // The identifier without its version bytes, behind an earlier segment that left a whole
    // identifier and version in the buffer: still not JFIF.
    MarkerBuilder short_after_full;
    short_after_full.jfif_app0(1, 1).app(0, "JFIF\0"s);
    EXPECT_EQ(run_segments(short_after_full, 3).output, "SOI :\nAPP0: length=14\n    : JFIF Version 1.1\nAPP0: length=5\n" +
                                                             not_jfif + NO_IMAGE_MESSAGE);
}

TEST(ApplicationSegments, AreSkippedWholeAndSilentlyHoweverLong) {
    // An Exif block with an embedded thumbnail: markers inside it never reach the marker loop.
    std::string thumbnail = MarkerBuilder().soi().raw("\xFF\xC2\xFF\xCC").eoi().bytes();
    std::string exif = "Exif\0\0"s + thumbnail + std::string(50000 - 6 - thumbnail.size() * 2, 'e') + thumbnail;
    ASSERT_EQ(exif.size(), 50000u);
    for (int level : {1, 2, 3, 5}) {
        DecodeResult result = run_segments(MarkerBuilder().app(1, exif).app(15, "x").com("after"), level);
        EXPECT_EQ(result.exit_code, DecodeResult::RETURNED);
        EXPECT_EQ(result.output, level < 2 ? std::string("コメント域 = after\n") + NO_IMAGE_MESSAGE
                                           : std::string("SOI :\nCOM : length=5\n    : after\n") + NO_IMAGE_MESSAGE);
    }
    // A long APP0 is read in part and skipped for the rest too.
    DecodeResult long_app0 = run_segments(MarkerBuilder().app(0, "JFIF\0\x01\x02"s + std::string(5000, '\xFF')).com("after"), 3);
    EXPECT_EQ(long_app0.output, "SOI :\nAPP0: length=5007\n    : JFIF Version 1.2\nCOM : length=5\n    : after\n"s + NO_IMAGE_MESSAGE);
}

TEST(ApplicationSegments, ALengthFieldOfZeroSkipsSoFarThatAShortFileEnds) {
    for (uint8_t code : {0xE0, 0xE1, 0xEF, 0xFE}) {
        DecodeResult result = run_segments(MarkerBuilder().segment_with_length(code, 0, std::string(6000, 'a')), 1);
        EXPECT_EQ(result.exit_code, 3);
        EXPECT_EQ(result.output, "ＪＰＥＧファイルが途中で終りました。\n");
    }
}

TEST(Comment, IsShownAtEveryLevelAsLongAsItIs) {
    EXPECT_EQ(run_segments(MarkerBuilder().com("three words here"), 0).output, "コメント域 = three words here\n"s + NO_IMAGE_MESSAGE);
    EXPECT_EQ(run_segments(MarkerBuilder().com("x"), 2).output, "SOI :\nCOM : length=1\n    : x\n"s + NO_IMAGE_MESSAGE);
    EXPECT_EQ(run_segments(MarkerBuilder().com(""), 1).output, "コメント域 = \n"s + NO_IMAGE_MESSAGE);
}

TEST(Comment, EndsAtTheDosEndOfFileCharacterOrAZeroByte) {
    EXPECT_EQ(run_segments(MarkerBuilder().com("abc\x1A" "def"), 1).output, "コメント域 = abc\n"s + NO_IMAGE_MESSAGE);
    EXPECT_EQ(run_segments(MarkerBuilder().com("abc\0def\x1B"s), 1).output, "コメント域 = abc\n"s + NO_IMAGE_MESSAGE);
}

TEST(Comment, ControlCharactersReachNoTerminatorButLinesTabsAndShiftJisPass) {
    // ESC [ 2 J would clear the user's terminal; line breaks and tabs only lay the text out.
    std::string text = "a\x1B[2J\r\n\x7F\tb\x01";
    EXPECT_EQ(run_segments(MarkerBuilder().com(text), 1).output, "コメント域 = a?[2J\r\n?\tb?\n"s + NO_IMAGE_MESSAGE);
    EXPECT_EQ(run_segments(MarkerBuilder().com(text), 2).output,
              "SOI :\nCOM : length=11\n    : a?[2J\r\n?\tb?\n"s + NO_IMAGE_MESSAGE);
    // As encoders write it: two lines, the second ended by its own line feed.
    EXPECT_EQ(run_segments(MarkerBuilder().com("CREATOR: gd-jpeg v1.0 (using IJG JPEG v80)\nquality = 95\n"), 1).output,
              "コメント域 = CREATOR: gd-jpeg v1.0 (using IJG JPEG v80)\nquality = 95\n\n"s + NO_IMAGE_MESSAGE);
    // 表示 (95 5C 8E A6), the half-width ｱ (B1), 亜 (88 9F) and the full-width space (81 40):
    // trail bytes from 40h up pass unchanged.
    EXPECT_EQ(run_segments(MarkerBuilder().com("\x95\x5C\x8E\xA6\xB1\x88\x9F\x81\x40"), 1).output,
              "コメント域 = 表示ｱ亜　\n"s + NO_IMAGE_MESSAGE);
}

TEST(Comment, ALongCommentShowsItsFirst4095BytesAndTheStreamGoesOn) {
    std::string text(5000, 'c');
    text[4094] = 'L';
    text[4095] = 'X';
    DecodeResult result = run_segments(MarkerBuilder().com(text).dri(3), 3);
    EXPECT_EQ(result.output, "SOI :\nCOM : length=5000\n    : " + std::string(4094, 'c') + "L\nDRI : length=2\n    : interval = 3\n" +
                                 NO_IMAGE_MESSAGE);
    // Exactly 4096 bytes keep all of them: the terminator has a byte of its own.
    DecodeResult full = run_segments(MarkerBuilder().com(std::string(4095, 'd') + "E"), 1);
    EXPECT_EQ(full.output, "コメント域 = " + std::string(4095, 'd') + "E\n" + NO_IMAGE_MESSAGE);
}

}  // namespace
