#include "support/board_fixture.h"

using namespace board;
using StringList = std::vector<std::string>;

namespace {

class PortProtocolTest : public test_support::BoardTest {};

TEST_F(PortProtocolTest, ReadyWaitEndsAtTheFirstReadThatIsNotBusy) {
    init();
    ASSERT_EQ(set_display_mode(1), BOARD_OK);
    start_trace();
    EXPECT_EQ(wait_board_ready(READY_ROUNDS), BOARD_OK);
    // The last parameter left the board busy for three reads; the fourth answers.
    EXPECT_EQ(traced(), (StringList{"in16 0x00D6 0xFFFF *3", "in16 0x00D6 0x0000"}));
}

TEST_F(PortProtocolTest, AlwaysBusyTimesOutAfterThreeMillionReadsWithInterruptsEnabled) {
    init();
    m.board.settings.always_busy = true;
    start_trace();
    EXPECT_EQ(wait_board_ready(READY_ROUNDS), BOARD_TIMEOUT);
    EXPECT_EQ(traced(), (StringList{"in16 0x00D6 0xFFFF *3000000"}));

    start_trace();
    EXPECT_EQ(set_display_mode(1), BOARD_TIMEOUT);
    EXPECT_EQ(traced(), (StringList{"in16 0x00D6 0xFFFF *3000000", "sti"}));
    EXPECT_TRUE(m.bus.interrupts_enabled());
}

TEST_F(PortProtocolTest, CommandWordWithoutParametersIsWrittenAloneAfterOneWait) {
    // The board in its loader, as after power-on: ready, and it refuses any mailbox command by
    // staying busy, which is no concern of the driver's here.
    start_trace();
    EXPECT_EQ(send_board_command(0x0002, nullptr), BOARD_OK);
    EXPECT_EQ(traced(), (StringList{"in16 0x00D6 0x0000", "cli", "out16 0x00DC 0x0002", "sti"}));
}

TEST_F(PortProtocolTest, TimeoutBeforeTheThirdOfFourParametersLeavesInterruptsEnabled) {
    init();
    ASSERT_EQ(wait_board_ready(READY_ROUNDS), BOARD_OK);
    // The controller stops answering once the command word and two parameters have come.
    m.board.settings.hang_after_words = m.board.mailbox_words() + 3;
    start_trace();
    const uint16_t parameters[4] = {1, 2, 3, 4};
    EXPECT_EQ(send_board_command(SET_WINDOW, parameters), BOARD_TIMEOUT);
    EXPECT_EQ(traced(), (StringList{
                            "in16 0x00D6 0x0000",
                            "cli",
                            "out16 0x00DC 0x0411",
                            "in16 0x00D6 0xFFFF *3",
                            "in16 0x00D6 0x0000",
                            "out16 0x00DE 0x0001",
                            "in16 0x00D6 0xFFFF *3",
                            "in16 0x00D6 0x0000",
                            "out16 0x00DE 0x0002",
                            "in16 0x00D6 0xFFFF *3000000",
                            "sti",
                        }));
    EXPECT_TRUE(m.bus.interrupts_enabled());
}

TEST_F(PortProtocolTest, StatusWaitAcceptsOnlySixAndReadyAcceptsZero) {
    init();
    ASSERT_EQ(wait_board_ready(READY_ROUNDS), BOARD_OK);
    // Idle status is 0: ready, but not the row-delivered 6.
    EXPECT_EQ(m.bus.in16(0x00D6), 0x0000);
    EXPECT_EQ(wait_board_ready(1), BOARD_OK);
    start_trace();
    EXPECT_EQ(wait_board_status(1), BOARD_TIMEOUT);
    EXPECT_EQ(traced(), (StringList{"in16 0x00D6 0x0000 *10000"}));
}

}  // namespace
