// The simulated board counts every access its protocol does not allow.
#include <gtest/gtest.h>

#include <functional>

#include "board/board_driver.h"
#include "machine/machine.h"
#include "support/program_on_machine.h"

namespace {

using machine::BoardViolation;

struct Case {
    const char* what;
    bool firmware;  // run it on a board whose firmware runs, else on the loader
    std::function<void(machine::PortBus&)> accesses;
    BoardViolation expected;
};

void settle(machine::PortBus& bus) {
    while (bus.in16(0x00D6) == 0xFFFF) {
    }
}

TEST(BoardStrictness, EachBreachIsCountedAndListed) {
    const Case cases[] = {
        {"parameter while busy", true, [](machine::PortBus& bus) {
             bus.out16(0x00DC, 0x0103);
             bus.out16(0x00DE, 1);
         }, BoardViolation::access_while_busy},
        {"unknown command", true, [](machine::PortBus& bus) { bus.out16(0x00DC, 0x0150); },
         BoardViolation::unknown_command},
        {"wrong count in the command word", true, [](machine::PortBus& bus) { bus.out16(0x00DC, 0x0203); },
         BoardViolation::parameter_count},
        {"short parameter list", true, [](machine::PortBus& bus) {
             bus.out16(0x00DC, 0x0204);
             settle(bus);
             bus.out16(0x00DE, 1);
             settle(bus);
             bus.out16(0x00DC, 0x0103);
         }, BoardViolation::parameter_count},
        {"parameter without a command", true, [](machine::PortBus& bus) { bus.out16(0x00DE, 7); },
         BoardViolation::stray_parameter},
        {"row cut short", true, [](machine::PortBus& bus) {
             bus.out16(0x00DC, 0x010F);
             settle(bus);
             bus.out16(0x00DE, 1);
             settle(bus);
             bus.out16(0x00D0, 2);
             bus.out16(0x00D2, 1);
             settle(bus);
             bus.out16(0x00D8, 0x0102);
             bus.out8(0x00D8, 3);
             bus.out16(0x00DC, 0x010F);
             settle(bus);
             bus.out16(0x00DE, 255);
         }, BoardViolation::data_phase_length},
        {"pixel data with no transfer", true, [](machine::PortBus& bus) { bus.out16(0x00D8, 1); },
         BoardViolation::out_of_order},
        {"parameter word in the loader", false, [](machine::PortBus& bus) { bus.out16(0x00DE, 1); },
         BoardViolation::wrong_regime},
        {"staging byte before a record", false, [](machine::PortBus& bus) { bus.out8(0x00DB, 1); },
         BoardViolation::out_of_order},
        {"store of a short record", false, [](machine::PortBus& bus) {
             bus.out16(0x00D6, 808);
             bus.out16(0x00D4, 0);
             bus.out8(0x00DB, 9);
             bus.out16(0x00D4, 1);
             bus.out16(0x00D8, 2);
             bus.out16(0x00DC, 0x02FF);
         }, BoardViolation::data_phase_length},
        {"unmapped register", false, [](machine::PortBus& bus) { bus.out16(0x00D1, 0); },
         BoardViolation::unmapped_register},
    };
    for (const Case& c : cases) {
        machine::Machine m;
        test_support::ProgramOnMachine::Scope on_machine(m);
        if (c.firmware) {
            ASSERT_EQ(board::init_board(-1), board::BOARD_OK);
        }
        settle(m.bus);
        ASSERT_EQ(m.board.violation_count(), 0u) << c.what;
        c.accesses(m.bus);
        EXPECT_EQ(m.board.violation_count(), 1u) << c.what << "\n" << m.board.violation_list();
        ASSERT_FALSE(m.board.violations().empty()) << c.what;
        EXPECT_EQ(m.board.violations()[0].kind, c.expected) << c.what;
    }
}

}  // namespace
