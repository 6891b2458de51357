// Scans that name their components oddly: a scan naming none (its components are those the
// previous scan left), a scan naming one frame component several times. Every output mode reads
// the same bits of such a scan, and what the heap held before never reaches the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/board_device.h"
#include "support/marker_builder.h"
#include "support/test_machine.h"

namespace {

using test_support::MarkerBuilder;

// The tables every image of these files uses: a one-bit code of symbol 0 for DC and AC, so
// that every block is two zero bits (a DC difference of 0, an end of block).
MarkerBuilder& with_tables(MarkerBuilder& file) { return file.dqt(0).dht(0, 0).dht(1, 0); }

// A -y file whose second image is one 1x1 component of 24 x 8 pixels (three one-block MCUs,
// six bits: one data byte) under a scan that names no component: scan component 0 stays the 2x1
// component that the first image's scan named first. Read as one 1x1 block per MCU, the byte
// holds the scan exactly; read as that 2x1 component's two blocks, the third MCU runs into EOI.
std::string scan_naming_no_component() {
    MarkerBuilder file;
    with_tables(file.soi())
        .sof(0xC0, 8, 16, {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 2, 1, 0}})
        .sos({{3, 0, 0}, {1, 0, 0}, {2, 0, 0}})
        .raw(std::string(1, '\0'))  // one MCU: four blocks
        .eoi();
    file.soi().sof(0xC0, 8, 24, {{1, 1, 1, 0}}).sos({}).raw(std::string(1, '\0')).eoi();
    return file.bytes();
}

TEST(HostileScans, AScanNamingNoComponentEndsAlikeInEveryMode) {
    const std::string file = scan_naming_no_component();
    for (const char* mode : {"-m0", "-m1", "-m2", "-m3", "-m5", "-m6", "-m8"}) {
        SCOPED_TRACE(mode);
        test_support::TestMachine t;
        t.add_file("PIC.jpg", file);
        EXPECT_EQ(t.run({"-y", mode, "PIC"}), 0) << t.output();
    }
}

// A frame of 2x2 luminance whose scan names the 1x1 component 2 twice: every scan component is
// 1x1, the MCU is 16 x 16 and its converter fills 8 x 8 of it.
std::string scan_naming_a_component_twice() {
    MarkerBuilder file;
    with_tables(file.soi())
        .sof(0xC0, 32, 48, {{1, 2, 2, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}})
        .sos({{2, 0, 0}, {3, 0, 0}, {2, 0, 0}})
        .raw(std::string(5, '\0'))  // six MCUs of three blocks: 36 bits
        .eoi();
    return file.bytes();
}

std::vector<uint8_t> frame_after_run(const std::string& file, const char* mode, uint8_t heap_byte) {
    test_support::TestMachine t;
    t.machine.heap.fresh_block_byte = heap_byte;
    t.add_file("PIC.jpg", file);
    EXPECT_EQ(t.run({mode, "PIC"}), 0) << t.output();
    const uint8_t* frame = t.machine.board.frame_pixels();
    return {frame, frame + machine::BoardDevice::MEMORY_PIXELS * 3};
}

TEST(HostileScans, WhatTheHeapHeldNeverReachesTheFrame) {
    const std::string file = scan_naming_a_component_twice();
    for (const char* mode : {"-m0", "-m1", "-m2", "-m5", "-m6", "-m8"}) {
        SCOPED_TRACE(mode);
        const std::vector<uint8_t> cleared = frame_after_run(file, mode, 0x00);
        const std::vector<uint8_t> filled = frame_after_run(file, mode, 0xBE);
        size_t differing = 0;
        for (size_t i = 0; i < cleared.size(); ++i) differing += cleared[i] != filled[i];
        EXPECT_EQ(differing, 0u) << "frame bytes that follow the heap";
    }
}

}  // namespace
