#include "board/firmware_image.h"
#include "support/board_clean.h"
#include "support/board_fixture.h"

using namespace board;
using test_support::count_lines;
using StringList = std::vector<std::string>;

namespace {

class BoardDetectionTest : public test_support::BoardTest {};

TEST_F(BoardDetectionTest, InitBoardLeavesTheStartingConfiguration) {
    init();
    EXPECT_EQ(board_base_port(), 0x00D0);
    EXPECT_TRUE(m.board.firmware_running());
    const machine::BoardDisplayState& shown = m.board.display();
    EXPECT_EQ(shown.window, (std::array<uint16_t, 4>{0, 0, 639, 807}));
    EXPECT_EQ(shown.display_rect, (std::array<uint16_t, 4>{0, 0, 639, 399}));
    EXPECT_EQ(shown.zoom_x, 2);
    EXPECT_EQ(m.board.cursor_slot(0).header, 0x0138);
    EXPECT_EQ(driver.cursor_words[0], 0x0138);
    EXPECT_EQ(driver.window.y1, 807);
    // The arrow's tip row and its row 12, four 2-bit pixels to a byte, leftmost lowest.
    const auto& packed = m.board.cursor_slot(0).packed;
    EXPECT_EQ(packed[0], 0x01);
    EXPECT_EQ(packed[1], 0x00);
    // Row 12 "o##o###oooooo": 1 2 2 1 | 2 2 2 1 | 1 1 1 1 | 1
    EXPECT_EQ(packed[12 * 8 + 0], 0b01'10'10'01);
    EXPECT_EQ(packed[12 * 8 + 1], 0b01'10'10'10);
    EXPECT_EQ(packed[12 * 8 + 2], 0b01'01'01'01);
    EXPECT_EQ(packed[12 * 8 + 3], 0b00'00'00'01);
    EXPECT_EQ(packed[19 * 8], 0);
}

TEST_F(BoardDetectionTest, NoBoardAnywhere) {
    m.bus.detach(m.board);
    start_trace();
    EXPECT_EQ(init_board(-1), BOARD_NOT_FOUND);
    StringList lines = traced();
    EXPECT_EQ(lines.front(), "out8 0x005F 0x00 *2000000");
    // First method: one probe per base. Second: a probe, then 50 status reads and one more.
    EXPECT_EQ(count_lines(lines, "in8 0x"), 0);
    EXPECT_EQ(count_lines(lines, "E 0xFFFF"), 16 + 16);
    EXPECT_EQ(count_lines(lines, "6 0xFFFF *51"), 16);
    EXPECT_EQ(lines.size(), 1u + 16 + 16 * 2);
    EXPECT_EQ(driver.base_port, 0);
}

TEST_F(BoardDetectionTest, BoardAtIndexFiveOnly) {
    m.bus.attach(m.board, 5);
    init();
    EXPECT_EQ(board_base_port(), 0x05D0);
    EXPECT_TRUE(m.board.firmware_running());
}

TEST_F(BoardDetectionTest, SecondMethodOnlyResetsTheLoaderAndUnlocks) {
    m.bus.attach(m.board, 3);
    m.board.settings.second_method_only = true;
    start_trace();
    init();
    StringList lines = traced();
    EXPECT_EQ(board_base_port(), 0x03D0);
    EXPECT_EQ(count_lines(lines, "in16 0x03D6 0x4E03"), 1);
    EXPECT_EQ(count_lines(lines, "out16 0x03DC 0x00FC"), 1);
    EXPECT_EQ(count_lines(lines, "out8 0x03DE 0x48"), 1);  // the unlock's last byte
    EXPECT_TRUE(m.board.firmware_running());
}

TEST_F(BoardDetectionTest, SecondMethodWithoutTheIdentificationByteSkipsTheUnlock) {
    m.board.settings.second_method_only = true;
    m.board.settings.identification_byte = 0x00;
    start_trace();
    init();
    StringList lines = traced();
    EXPECT_EQ(count_lines(lines, "0x00DE 0x45"), 0);
    EXPECT_TRUE(m.board.firmware_running());
}

TEST_F(BoardDetectionTest, BaseWhoseReadyWaitTimesOutIsGivenUp) {
    // A board at index 2 that answers the second method but never gets ready, the good one at 7.
    machine::BoardDevice stuck;
    stuck.settings.second_method_only = true;
    stuck.settings.always_busy = true;
    m.bus.attach(stuck, 2);
    m.bus.attach(m.board, 7);
    m.board.settings.second_method_only = true;
    start_trace();
    init();
    StringList lines = traced();
    EXPECT_EQ(count_lines(lines, "out16 0x02DC 0x00FC"), 1);
    EXPECT_EQ(count_lines(lines, "in16 0x02D6 0xFFFF *3000000"), 1);
    EXPECT_EQ(board_base_port(), 0x07D0);
    EXPECT_TRUE(m.board.firmware_running());
    EXPECT_FALSE(stuck.firmware_running());
    test_support::expect_board_clean(stuck);
    m.bus.detach(stuck);
}

TEST_F(BoardDetectionTest, RequestedBaseIsCheckedBeforeAnyPortAccess) {
    for (int16_t bad : {int16_t{0x00D1}, int16_t{0x10D0}, int16_t{0x00C0}}) {
        start_trace();
        EXPECT_EQ(init_board(bad), BOARD_BAD_ARGUMENT) << bad;
        EXPECT_TRUE(traced().empty());
    }
}

TEST_F(BoardDetectionTest, RequestedBaseMovesTheBoard) {
    EXPECT_EQ(init_board(0x05D0), BOARD_OK);
    EXPECT_EQ(board_base_port(), 0x05D0);
    EXPECT_EQ(m.board.base_index(), 5);
    EXPECT_EQ(m.bus.in16(0x00DE), 0xFFFF);  // nothing left at the old base
    EXPECT_EQ(set_display_mode(1), BOARD_OK);
    EXPECT_EQ(m.board.display().display_mode, 1);
}

TEST_F(BoardDetectionTest, RelocationWithoutAcknowledgeFailsVerification) {
    m.board.settings.no_relocation_acknowledge = true;
    EXPECT_EQ(init_board(0x05D0), BOARD_VERIFY_FAILED);
    EXPECT_EQ(board_base_port(), 0x00D0);
}

TEST_F(BoardDetectionTest, AlwaysBusyBoardTimesOutBeforeTheFirstRecord) {
    m.board.settings.always_busy = true;
    start_trace();
    EXPECT_EQ(init_board(-1), BOARD_TIMEOUT);
    StringList lines = traced();
    EXPECT_EQ(lines.back(), "in16 0x00D6 0xFFFF *3000000");
    EXPECT_EQ(count_lines(lines, "0x00DB"), 0);  // no staging byte went
}

TEST_F(BoardDetectionTest, ImageOfLengthZeroOnlyStartsAndTheLoaderRefuses) {
    start_trace();
    // Nothing loaded: the checksum does not match, the loader stays, the first mailbox command
    // of the starting configuration finds the board busy.
    EXPECT_EQ(boot_board(-1, FIRMWARE_IMAGE.data(), 0), BOARD_TIMEOUT);
    StringList lines = traced();
    EXPECT_EQ(count_lines(lines, "out16 0x00DC 0x02FF"), 0);
    EXPECT_EQ(count_lines(lines, "out16 0x00DC 0x00FE"), 1);
    EXPECT_EQ(count_lines(lines, "out16 0x00DC 0x0205"), 1);  // set_zoom's command word, then nothing
    EXPECT_FALSE(m.board.firmware_running());
}

TEST_F(BoardDetectionTest, ARecordOfCount255) {
    std::array<uint8_t, 258> image{255, 0x40, 0x00};
    for (size_t i = 3; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i);
    start_trace();
    boot_board(-1, image.data(), static_cast<uint16_t>(image.size()));
    StringList lines = traced();
    EXPECT_EQ(count_lines(lines, "out16 0x00D6 0x0328"), 1);
    EXPECT_EQ(count_lines(lines, "out16 0x00D4 0x00FE"), 1);  // staging address 254
    EXPECT_EQ(count_lines(lines, "out16 0x00D4 0x00FF"), 0);
    EXPECT_EQ(count_lines(lines, "out8 0x00DB"), 255);
    EXPECT_EQ(count_lines(lines, "out16 0x00D8 0x4000"), 1);
    EXPECT_EQ(count_lines(lines, "out16 0x00D8 0x00FF"), 1);
    EXPECT_EQ(count_lines(lines, "out16 0x00DC 0x02FF"), 1);
}

TEST_F(BoardDetectionTest, ABrokenUploadIsRefusedByTheBoard) {
    // A length one record short of the image: the last record never goes.
    EXPECT_EQ(boot_board(-1, FIRMWARE_IMAGE.data(), FIRMWARE_IMAGE_LENGTH - 7), BOARD_TIMEOUT);
    std::array<uint8_t, FIRMWARE_IMAGE_LENGTH> image = FIRMWARE_IMAGE;
    image[1000] ^= 0x01;
    EXPECT_EQ(boot_board(-1, image.data(), FIRMWARE_IMAGE_LENGTH), BOARD_TIMEOUT);
    EXPECT_FALSE(m.board.firmware_running());
    // One byte more than the image holds records for: the upload stops at the end, unharmed.
    std::array<uint8_t, FIRMWARE_IMAGE_LENGTH + 1> longer{};
    std::copy(FIRMWARE_IMAGE.begin(), FIRMWARE_IMAGE.end(), longer.begin());
    longer.back() = 200;
    EXPECT_EQ(boot_board(-1, longer.data(), FIRMWARE_IMAGE_LENGTH + 1), BOARD_OK);
}

TEST_F(BoardDetectionTest, TheImageHoldsItsRecords) {
    size_t records = 0;
    size_t data = 0;
    uint32_t end = 0;
    for (size_t at = 0; at < FIRMWARE_IMAGE.size(); ++records) {
        uint8_t count = FIRMWARE_IMAGE[at];
        uint32_t address = FIRMWARE_IMAGE[at + 1] << 8 | FIRMWARE_IMAGE[at + 2];
        EXPECT_GE(count, 2);
        if (records == 0) {
            EXPECT_EQ(address, 0x2000u);
        }
        EXPECT_GE(address, end) << "record " << records;
        end = address + count;
        data += count;
        at += 3u + count;
        ASSERT_LE(at, FIRMWARE_IMAGE.size());
    }
    EXPECT_EQ(records, 111u);
    EXPECT_EQ(data, 24665u);
    EXPECT_EQ(end, 0xFF74u);
}

TEST_F(BoardDetectionTest, ARunningBoardIsFoundAndLoadedAgain) {
    init();
    ASSERT_EQ(set_display_mode(1), BOARD_OK);
    reset_board_driver();
    init();
    EXPECT_TRUE(m.board.firmware_running());
    ASSERT_EQ(reset_board(), BOARD_OK);
    EXPECT_FALSE(m.board.firmware_running());
    EXPECT_EQ(m.board.control_byte(), 0xFF);
    reset_board_driver();
    init();
}

}  // namespace
