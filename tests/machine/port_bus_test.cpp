#include "machine/port_bus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "machine/board/board_device.h"
#include "support/trace_into.h"

namespace {

TEST(PortBus, UnmappedPortsReadAllOnesAndTheWaitPortCounts) {
    machine::PortBus bus;
    EXPECT_EQ(bus.in8(0x00D0), 0xFF);
    EXPECT_EQ(bus.in16(0x00DE), 0xFFFF);
    bus.out8(0x5F, 1);
    bus.out8(0x5F, 2);
    bus.out16(0x5E, 3);
    EXPECT_EQ(bus.wait_port_writes, 2u);
}

TEST(PortBus, ABoardAnswersOnlyInsideItsBlockAtItsBase) {
    machine::PortBus bus;
    machine::BoardDevice board;
    bus.attach(board, 9);
    EXPECT_EQ(bus.in16(0x09DE), 0xFF09);
    EXPECT_EQ(bus.in8(0x09EF), 0x45);
    EXPECT_EQ(bus.in8(0x09F0), 0xFF);
    EXPECT_EQ(bus.in8(0x09CF), 0xFF);
    EXPECT_EQ(bus.in16(0x19DE), 0xFFFF);
    EXPECT_EQ(bus.in16(0x00DE), 0xFFFF);
    bus.attach(board, 0);
    EXPECT_EQ(bus.in16(0x00DE), 0xFF00);
    EXPECT_EQ(bus.in16(0x09DE), 0xFFFF);
    bus.detach(board);
    EXPECT_EQ(bus.in16(0x00DE), 0xFFFF);
}

TEST(PortBus, TraceFoldsIdenticalConsecutiveLines) {
    machine::PortBus bus;
    std::ostringstream trace;
    bus.start_trace(test_support::trace_into(trace));
    for (int i = 0; i < 3; ++i) bus.in16(0x0123);
    bus.in8(0x0123);
    bus.out16(0x00DC, 0x0411);
    bus.out16(0x00DC, 0x0411);
    bus.out8(0x5F, 0);
    bus.disable_interrupts();
    bus.enable_interrupts();
    bus.enable_interrupts();
    bus.out8(0x5F, 0);
    EXPECT_EQ(trace.str(),
              "in16 0x0123 0xFFFF *3\n"
              "in8 0x0123 0xFF\n"
              "out16 0x00DC 0x0411 *2\n"
              "out8 0x005F 0x00\n"
              "cli\n"
              "sti *2\n");
    bus.finish_trace();  // writes the line still held
    bus.in8(0);          // after the trace ended: nothing more
    std::string all = trace.str();
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 7);
    EXPECT_TRUE(all.ends_with("sti *2\nout8 0x005F 0x00\n"));
}

// A trace sees a run of indexed bytes as the accesses it stands for, one pair per byte.
TEST(PortBus, IndexedBytesAreTracedAsTheirPairsOfAccesses) {
    machine::PortBus bus;
    std::ostringstream trace;
    bus.start_trace(test_support::trace_into(trace));
    const uint8_t bytes[] = {0xA1, 0xB2, 0xC3};
    bus.out_indexed_bytes(0x01D4, 0x01DB, bytes, 3);
    bus.out_indexed_bytes(0x01D4, 0x01DB, bytes, 0);
    bus.finish_trace();
    EXPECT_EQ(trace.str(),
              "out16 0x01D4 0x0000\n"
              "out8 0x01DB 0xA1\n"
              "out16 0x01D4 0x0001\n"
              "out8 0x01DB 0xB2\n"
              "out16 0x01D4 0x0002\n"
              "out8 0x01DB 0xC3\n");
}

}  // namespace
