// The marker loop: the start of image, the markers before the frame, the EOI check and the
// search for further images.
#include <gtest/gtest.h>

#include "services/decoder_state.h"
#include "support/decode_file_run.h"
#include "support/marker_builder.h"

namespace {

using namespace std::string_literals;
using test_support::decode_file_run;
using test_support::DecodeResult;
using test_support::MarkerBuilder;

// Which message appears tells how far the loop got. This one comes with exit code 3, while the two
// below come with a normal return: no frame before the EOI, and a frame but no scan before it.
constexpr const char* END_OF_FILE_MESSAGE = "ＪＰＥＧファイルが途中で終りました。\n";
constexpr const char* NO_IMAGE_MESSAGE = "画像のないデータです。\n";
constexpr const char* NO_SCAN_MESSAGE = "いきなりデータが終わってしまいました。SOSがありません。\n";

// A one-component frame followed by EOI: listed, then the no-scan note, no exit.
MarkerBuilder& grey_frame_without_scan(MarkerBuilder& builder, int height = 16) {
    // The height is passed before the width, but listings print width first: a height of 40 comes
    // out as 8 X 40. The same builder is returned, so a caller can append the further EOI that the
    // EOI check looks for.
    return builder.sof(0xC0, height, 8, {{1, 1, 1, 0}}).eoi();
}

TEST(MarkerLoop, SkipsBytesBeforeTheStartOfImageAndFillBytesBeforeItsCode) {
    // FF 01 is not a start of image, so the search has to go on past it; the two extra FF bytes
    // before FF D8 are fill. The second argument is the listing level, and 2 adds the per-marker
    // lines such as "SOI :".
    DecodeResult result = decode_file_run(MarkerBuilder().raw("junk\xFF\x01\xFF\xFF\xFF\xD8").eoi().bytes(), 2);
    EXPECT_EQ(result.exit_code, DecodeResult::RETURNED);
    EXPECT_EQ(result.output, std::string("SOI :\n") + NO_IMAGE_MESSAGE);
}

TEST(MarkerLoop, AFileWithoutStartOfImageEndsWithTheEndOfFileMessage) {
    // The second file does hold markers (EOI and SOF0), which shows that nothing but FF D8 stops
    // the search.
    for (const std::string& bytes : {std::string(), std::string("\xFF\xD9\xFF\xC0 no start of image here")}) {
        DecodeResult result = decode_file_run(bytes);
        EXPECT_EQ(result.exit_code, 3);
        EXPECT_EQ(result.output, END_OF_FILE_MESSAGE);
    }
}

TEST(MarkerLoop, StuffedZerosAndStrayBytesBetweenMarkersAreSkipped) {
    // The s suffix keeps the embedded zero bytes; a plain literal would be cut at the first one.
    // The loop has to pass 12, FF 00 and 34 to reach the comment, then another FF 00 to reach the
    // EOI.
    DecodeResult result =
        decode_file_run(MarkerBuilder().soi().raw("\x12\xFF\x00\x34"s).com("a").raw("\xFF\x00"s).eoi().bytes());
    EXPECT_EQ(result.exit_code, DecodeResult::RETURNED);
    EXPECT_EQ(result.output, std::string("コメント域 = a\n") + NO_IMAGE_MESSAGE);
}

struct FirstMarkerCase {
    uint8_t code;
    const char* message;
};

TEST(MarkerLoop, RefusesEveryFrameItCannotDecodeAndEveryMarkerBeforeAFrame) {
    // The messages give the code in decimal: 0xC2 is 194, 0xC9 is 201. C8 and CC lie in the same
    // range but are missing here, because they get the uninterpretable-marker message tested
    // below.
    const FirstMarkerCase cases[] = {
        {0xC2, "未サポートのＪＰＥＧフォーマット(194)です。\n"},  // progressive
        {0xC3, "未サポートのＪＰＥＧフォーマット(195)です。\n"},  // lossless
        {0xC5, "未サポートのＪＰＥＧフォーマット(197)です。\n"},
        {0xC6, "未サポートのＪＰＥＧフォーマット(198)です。\n"},
        {0xC7, "未サポートのＪＰＥＧフォーマット(199)です。\n"},
        {0xC9, "フレームが見つかりません(201)。\n"},  // arithmetic coding
        {0xCA, "フレームが見つかりません(202)。\n"},
        {0xCB, "フレームが見つかりません(203)。\n"},
        {0xCD, "フレームが見つかりません(205)。\n"},
        {0xCF, "フレームが見つかりません(207)。\n"},
        {0xD0, "フレームが見つかりません(208)。\n"},  // RST0
        {0xD7, "フレームが見つかりません(215)。\n"},
        {0xD8, "フレームが見つかりません(216)。\n"},  // a second SOI
        {0xDA, "フレームが見つかりません(218)。\n"},  // SOS before any frame
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The file ends right after 00 0B, where a segment would have its length. The refusal must
        // therefore come before a segment body is read, or the output would show the end-of-file
        // message instead.
        std::string bytes = MarkerBuilder().soi().raw(std::string("\xFF") + static_cast<char>(c.code)).raw("\x00\x0B"s).bytes();
        DecodeResult result = decode_file_run(bytes, 2);
        EXPECT_EQ(result.exit_code, 3);
        EXPECT_EQ(result.output, std::string("SOI :\n") + c.message);
    }
}

TEST(MarkerLoop, RefusesMarkersItCannotInterpretWhereverTheyStand) {
    // Here the message shows the code in upper-case hexadecimal without a leading zero, so 0x01
    // appears as 1.
    const std::pair<uint8_t, const char*> cases[] = {
        {0x01, "1"},  {0x02, "2"},  {0xBF, "BF"}, {0xC8, "C8"}, {0xCC, "CC"},
        {0xDE, "DE"}, {0xDF, "DF"}, {0xF0, "F0"}, {0xF7, "F7"}, {0xFD, "FD"},
    };
    for (const auto& [code, shown] : cases) {
        SCOPED_TRACE(code);
        std::string marker = std::string("\xFF") + static_cast<char>(code);
        std::string message = std::string("解釈できないマーカー(") + shown + ")が現れました。\n";
        DecodeResult before_frame = decode_file_run(MarkerBuilder().soi().raw(marker).bytes());
        EXPECT_EQ(before_frame.exit_code, 3);
        EXPECT_EQ(before_frame.output, message);
        // Between the frame header and the scan.
        DecodeResult after_frame =
            decode_file_run(MarkerBuilder().soi().sof(0xC0, 8, 8, {{1, 1, 1, 0}}).raw(marker).bytes());
        // The size line comes first, so the frame header was accepted and the marker after it
        // caused the exit.
        EXPECT_EQ(after_frame.exit_code, 3);
        EXPECT_EQ(after_frame.output, "画像サイズ = 8 X 8\n" + message);
    }
}

TEST(MarkerLoop, TheEndOfImageIsLookedForOnlyInBytesAlreadyRead) {
    // A file whose last block has been used up is not read further.
    DecodeResult exact = decode_file_run(MarkerBuilder().soi().eoi().bytes(), 2);
    EXPECT_EQ(exact.exit_code, DecodeResult::RETURNED);
    EXPECT_EQ(exact.output, std::string("SOI :\n") + NO_IMAGE_MESSAGE);

    // The first EOI ends the marker loop and gives the no-image message. The check then skips the
    // two zeros and finds the second EOI, which is what prints "EOI :".
    DecodeResult with_eoi = decode_file_run(MarkerBuilder().soi().eoi().raw("\x00\x00"s).eoi().bytes(), 2);
    EXPECT_EQ(with_eoi.exit_code, DecodeResult::RETURNED);
    EXPECT_EQ(with_eoi.output, std::string("SOI :\n") + NO_IMAGE_MESSAGE + "EOI :\n");

    // Another marker is dropped without a word.
    DecodeResult other = decode_file_run(MarkerBuilder().soi().eoi().soi().bytes(), 2);
    EXPECT_EQ(other.exit_code, DecodeResult::RETURNED);
    EXPECT_EQ(other.output, std::string("SOI :\n") + NO_IMAGE_MESSAGE);

    // Bytes left without a marker: the search meets the end of the file.
    DecodeResult trailing = decode_file_run(MarkerBuilder().soi().eoi().raw("trailing").bytes());
    EXPECT_EQ(trailing.exit_code, 3);
    EXPECT_EQ(trailing.output, std::string(NO_IMAGE_MESSAGE) + END_OF_FILE_MESSAGE);
}

TEST(MarkerLoop, BytesInTheNextBlockAreNotSearchedForTheEndOfImage) {
    // SOI, a comment that fills the first block up to the EOI, the EOI as its last two bytes,
    // then bytes without any marker in the next block.
    std::string head = MarkerBuilder().soi().com(std::string(16384 - 2 - 4 - 2, 'c')).eoi().bytes();
    ASSERT_EQ(head.size(), 16384u);
    DecodeResult result = decode_file_run(head + "no marker follows", 2);
    // Had the check gone on into the next block, it would have met the end of the file there and
    // exited with 3.
    EXPECT_EQ(result.exit_code, DecodeResult::RETURNED);
    EXPECT_TRUE(result.output.ends_with(std::string("\n") + NO_IMAGE_MESSAGE)) << result.output;
}

TEST(MarkerLoop, FurtherImagesAreDecodedOnlyWithMultiImage) {
    // Image 1 is a frame with no scan: its EOI ends the frame, the second EOI is the EOI check.
    MarkerBuilder builder;
    builder.soi();
    grey_frame_without_scan(builder, 40).eoi().raw("between");
    builder.soi().dri(4);
    // After the last image the search for another SOI passes FF FF and FF 01 and reaches the end
    // of the file. That is a normal return, whereas a file with no SOI at all exits with 3.
    grey_frame_without_scan(builder, 24).eoi().raw("\xFF\xFF trailing bytes, even \xFF\x01");
    std::string one_image_listing = "SOI :\nSOF0: Baseline DCT\n    : 画像サイズ 8 X 40\n    : コンポーネント数 1\n" +
                                    std::string(NO_SCAN_MESSAGE) + "EOI :\n";

    DecodeResult single = decode_file_run(builder.bytes(), 2);
    EXPECT_EQ(single.exit_code, DecodeResult::RETURNED);
    EXPECT_EQ(single.output, one_image_listing);

    DecodeResult multi = decode_file_run(builder.bytes(), 2, true);
    EXPECT_EQ(multi.exit_code, DecodeResult::RETURNED);
    EXPECT_EQ(multi.output, one_image_listing + "SOI :\nDRI : length=2\nSOF0: Baseline DCT\n    : 画像サイズ 8 X 24\n" +
                                "    : コンポーネント数 1\n" + NO_SCAN_MESSAGE + "EOI :\n");
    EXPECT_EQ(jpeg::state.image_top, 0) << "an image without a scan is not drawn and takes no lines";
    // The height comes from the second frame header, 24 and not 40, although neither image was
    // drawn.
    EXPECT_EQ(jpeg::state.image_height, 24);
}

TEST(MarkerLoop, AFurtherImageStartsWithFreshDecodingStateButKeepsTheTables) {
    MarkerBuilder builder;
    builder.soi();
    grey_frame_without_scan(builder.dri(7)).eoi();
    builder.soi();
    grey_frame_without_scan(builder);
    // The lambda sets the state before decoding starts. The file has no table segments and its
    // frames have one component, so entries such as components[3] and dc_tables[1] change only if
    // the decoder resets them.
    DecodeResult result = decode_file_run(builder.bytes(), 1, true, [] {
        jpeg::state.components[3].dc_pred = 99;
        jpeg::state.bit_buffer = 0x1234;
        jpeg::state.bit_count = 5;
        jpeg::state.dc_tables[1].loaded = -1;
        jpeg::state.quant_tables[2].loaded = -1;
    });
    EXPECT_EQ(result.exit_code, DecodeResult::RETURNED);
    // The 7 came from the first image's DRI, so a zero here shows that the reset happens again at
    // the second image.
    EXPECT_EQ(jpeg::state.restart_interval, 0);
    EXPECT_EQ(jpeg::state.restart_countdown, 0);
    EXPECT_EQ(jpeg::state.components[3].dc_pred, 0);
    EXPECT_EQ(jpeg::state.bit_buffer, 0);
    EXPECT_EQ(jpeg::state.bit_count, 0);
    EXPECT_EQ(jpeg::state.dc_tables[1].loaded, -1);
    EXPECT_EQ(jpeg::state.quant_tables[2].loaded, -1);
}

TEST(MarkerLoop, TheImagesOfOneFileMayNotReachBeyondPictureLine32767) {
    // As a further image below drawn images of 30000 lines in all.
    auto below_30000_lines = [] { jpeg::state.image_top = 30000; };
    auto frame = [](int height) { return MarkerBuilder().soi().sof(0xC0, height, 8, {{1, 1, 1, 0}}).eoi().bytes(); };
    // 30000 + 2767 = 32767 is the last total accepted; one line more is refused below.
    EXPECT_EQ(decode_file_run(frame(2767), 1, true, below_30000_lines).exit_code, DecodeResult::RETURNED);

    DecodeResult too_tall = decode_file_run(frame(2768), 1, true, below_30000_lines);
    EXPECT_EQ(too_tall.exit_code, 3);
    EXPECT_EQ(too_tall.output, "画像サイズ(8 X 2768)が異常です。\n");

    // The frame's 16 lines pass the check and are listed. The DNL then replaces the height with
    // 2768, and the same limit applies to the new value.
    std::string dnl_after_frame = MarkerBuilder().soi().sof(0xC0, 16, 8, {{1, 1, 1, 0}}).dnl(2768).eoi().bytes();
    DecodeResult dnl_too_tall = decode_file_run(dnl_after_frame, 1, true, below_30000_lines);
    EXPECT_EQ(dnl_too_tall.exit_code, 3);
    EXPECT_EQ(dnl_too_tall.output, "画像サイズ = 8 X 16\n画像サイズ(8 X 2768)が異常です。\n");
}

TEST(MarkerLoop, ZeroAndOneLevelsListTheSame) {
    // The APP0 segment leaves no line at either level, while the comment and the size do.
    std::string bytes = MarkerBuilder().soi().jfif_app0().com("note").sof(0xC0, 9, 7, {{1, 1, 1, 0}}).eoi().bytes();
    std::string expected = "コメント域 = note\n画像サイズ = 7 X 9\n" + std::string(NO_SCAN_MESSAGE);
    EXPECT_EQ(decode_file_run(bytes, 0).output, expected);
    EXPECT_EQ(decode_file_run(bytes, 1).output, expected);
}

}  // namespace
