#include "machine/ems_driver.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machine/machine.h"
#include "support/program_on_machine.h"

namespace {

using machine::EmsDriver;
using platform::EmsRegisters;

EmsRegisters call(EmsDriver& ems, uint8_t ah, uint8_t al = 0, uint16_t bx = 0, uint16_t dx = 0) {
    EmsRegisters r;
    r.ah = ah;
    r.al = al;
    r.bx = bx;
    r.dx = dx;
    ems.interrupt(r);
    return r;
}

uint16_t allocate(EmsDriver& ems, uint16_t pages) {
    EmsRegisters r = call(ems, 0x43, 0, pages);
    EXPECT_EQ(r.ah, 0);
    return r.dx;
}

// What the program reads of the page frame from `offset` on, and what it writes there.
std::string frame(EmsDriver& ems, uint16_t offset, size_t count = 4) {
    std::string bytes(count, '?');
    ems.read(EmsDriver::PAGE_FRAME_SEGMENT, offset, reinterpret_cast<uint8_t*>(bytes.data()), count);
    return bytes;
}
void put(EmsDriver& ems, uint16_t offset, const std::string& bytes) {
    ems.write(EmsDriver::PAGE_FRAME_SEGMENT, offset, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
const std::string ZERO(1, '\0');

TEST(EmsDriver, TheSignatureSitsAtOffset0AhOfTheVectorsSegment) {
    machine::Machine m;
    test_support::ProgramOnMachine::Scope on_machine(m);
    uint16_t segment = static_cast<uint16_t>(platform::get_interrupt_vector(0x67) >> 16);
    std::string name(8, '?');
    platform::far_read(segment, 0x0A, reinterpret_cast<uint8_t*>(name.data()), name.size());
    EXPECT_EQ(name, "EMMXXXX0");

    m.ems.settings.installed = false;
    segment = static_cast<uint16_t>(platform::get_interrupt_vector(0x67) >> 16);
    platform::far_read(segment, 0x0A, reinterpret_cast<uint8_t*>(name.data()), name.size());
    EXPECT_EQ(name, std::string(8, '\0'));
    // Without a driver the interrupt leads to an IRET: the registers come back as they went.
    EmsRegisters r = call(m.ems, 0x40, 0x12, 0x3456, 0x789A);
    EXPECT_EQ(r.ah, 0x40);
    EXPECT_EQ(r.al, 0x12);
    EXPECT_EQ(r.bx, 0x3456);
    EXPECT_EQ(r.dx, 0x789A);
}

TEST(EmsDriver, StatusVersionAndPageFrameFollowTheSettings) {
    EmsDriver ems;
    EXPECT_EQ(call(ems, 0x40).ah, 0);
    EmsRegisters version = call(ems, 0x46);
    EXPECT_EQ(version.ah, 0);
    EXPECT_EQ(version.al, 0x40);
    EmsRegisters page_frame = call(ems, 0x41);
    EXPECT_EQ(page_frame.ah, 0);
    EXPECT_EQ(page_frame.bx, EmsDriver::PAGE_FRAME_SEGMENT);
    EmsRegisters counts = call(ems, 0x42);
    EXPECT_EQ(counts.bx, 2048);
    EXPECT_EQ(counts.dx, 2048);

    ems.settings.ready = false;
    ems.settings.version = 0x32;
    EXPECT_NE(call(ems, 0x40).ah, 0);
    EXPECT_EQ(call(ems, 0x46).al, 0x32);
    EXPECT_EQ(call(ems, 0x47).ah, 0x84);  // not one of the functions the driver knows
}

TEST(EmsDriver, AllocationCountsPagesAndRefusesWhatItCannotGive) {
    EmsDriver ems;
    ems.settings.pages = 10;
    uint16_t first = allocate(ems, 3);
    EXPECT_NE(first, 0);
    EXPECT_EQ(call(ems, 0x42).bx, 7);
    EXPECT_EQ(call(ems, 0x42).dx, 10);
    EXPECT_EQ(call(ems, 0x43, 0, 8).ah, 0x88);   // more than free
    EXPECT_EQ(call(ems, 0x43, 0, 11).ah, 0x87);  // more than there is
    EXPECT_EQ(call(ems, 0x43, 0, 0).ah, 0x89);
    uint16_t second = allocate(ems, 7);
    EXPECT_NE(second, first);
    EXPECT_EQ(call(ems, 0x42).bx, 0);
    EXPECT_EQ(ems.open_handles(), 2);

    EXPECT_EQ(call(ems, 0x45, 0, 0, first).ah, 0);
    EXPECT_EQ(call(ems, 0x45, 0, 0, first).ah, 0x83);  // already given back
    EXPECT_EQ(call(ems, 0x42).bx, 3);
    EXPECT_EQ(call(ems, 0x45, 0, 0, second).ah, 0);
    EXPECT_EQ(ems.allocated_pages(), 0);
    EXPECT_EQ(ems.open_handles(), 0);
}

// Whichever comes first, a mapping or a look into the page frame, and whatever calls came before,
// the frame behaves the same.
TEST(EmsDriver, TheFirstLookIntoMemoryFindsItAsIfItHadAlwaysBeenThere) {
    for (bool pointer_first : {true, false}) {
        SCOPED_TRACE(pointer_first ? "a pointer first" : "a mapping first");
        EmsDriver ems;
        EXPECT_EQ(call(ems, 0x40).ah, 0);
        EXPECT_EQ(call(ems, 0x42).bx, 2048);
        uint16_t handle = allocate(ems, 2);
        EXPECT_EQ(call(ems, 0x42).bx, 2046);
        // A bad mapping fails the same before the memory is made.
        EXPECT_EQ(call(ems, 0x44, 4, 0, handle).ah, 0x8B);
        if (pointer_first) {
            // Private memory, zero, and kept until the page is mapped.
            EXPECT_EQ(frame(ems, 0, 4 * EmsDriver::PAGE_BYTES), std::string(4 * EmsDriver::PAGE_BYTES, '\0'));
            put(ems, EmsDriver::PAGE_BYTES, "mine");
            EXPECT_EQ(frame(ems, EmsDriver::PAGE_BYTES), "mine");
        }
        ASSERT_EQ(call(ems, 0x44, 0, 1, handle).ah, 0);
        EXPECT_EQ(frame(ems, 0, 1), ZERO);  // a logical page starts out zero
        put(ems, 0, "page");
        ASSERT_EQ(call(ems, 0x44, 1, 1, handle).ah, 0);
        EXPECT_EQ(frame(ems, EmsDriver::PAGE_BYTES), "page");
        EXPECT_EQ(ems.map_calls(), 3u);
    }
}

TEST(EmsDriver, MappingRefusesBadHandlesAndPages) {
    EmsDriver ems;
    uint16_t handle = allocate(ems, 2);
    EXPECT_EQ(call(ems, 0x44, 0, 0, 77).ah, 0x83);
    EXPECT_EQ(call(ems, 0x44, 0, 2, handle).ah, 0x8A);
    EXPECT_EQ(call(ems, 0x44, 4, 0, handle).ah, 0x8B);
    EXPECT_FALSE(ems.mapping(0).mapped);
    EXPECT_EQ(call(ems, 0x44, 3, 1, handle).ah, 0);
    EXPECT_TRUE(ems.mapping(3).mapped);
    EXPECT_EQ(ems.mapping(3).logical_page, 1);
    EXPECT_EQ(ems.mapping(3).handle, handle);
    EXPECT_EQ(call(ems, 0x44, 3, 0xFFFF, handle).ah, 0);
    EXPECT_FALSE(ems.mapping(3).mapped);
}

TEST(EmsDriver, TwoPhysicalPagesShowingOneLogicalPageAliasIt) {
    EmsDriver ems;
    uint16_t handle = allocate(ems, 2);
    ASSERT_EQ(call(ems, 0x44, 0, 0, handle).ah, 0);
    ASSERT_EQ(call(ems, 0x44, 1, 0, handle).ah, 0);
    put(ems, EmsDriver::PAGE_BYTES, "tail");
    EXPECT_EQ(frame(ems, 0), "tail");

    // A page keeps its bytes while another is shown in its place.
    ASSERT_EQ(call(ems, 0x44, 0, 1, handle).ah, 0);
    put(ems, 0, "one!");
    EXPECT_EQ(frame(ems, EmsDriver::PAGE_BYTES), "tail");
    ASSERT_EQ(call(ems, 0x44, 1, 1, handle).ah, 0);
    EXPECT_EQ(frame(ems, EmsDriver::PAGE_BYTES), "one!");
    ASSERT_EQ(call(ems, 0x44, 2, 0, handle).ah, 0);
    EXPECT_EQ(frame(ems, 2 * EmsDriver::PAGE_BYTES), "tail");
}

// Expanded memory as a plain model: logical pages as arrays, each physical page a reference to
// one of them or its own private bytes. Random mappings among few pages make the physical pages
// alias, part and alias again in every combination; after each step every physical page must
// show exactly what the model holds.
TEST(EmsDriver, TheFrameAlwaysShowsWhatExpandedMemoryHolds) {
    constexpr uint32_t PAGE = EmsDriver::PAGE_BYTES;
    constexpr int LOGICAL_PAGES = 3;
    using Page = std::vector<uint8_t>;
    EmsDriver ems;
    uint16_t handle = allocate(ems, LOGICAL_PAGES);
    std::vector<Page> logical(LOGICAL_PAGES, Page(PAGE, 0));
    std::array<Page, EmsDriver::PHYSICAL_PAGES> private_bytes;
    private_bytes.fill(Page(PAGE, 0));
    std::array<int, EmsDriver::PHYSICAL_PAGES> shown{-1, -1, -1, -1};
    auto model_page = [&](int physical) -> Page& {
        return shown[physical] >= 0 ? logical[shown[physical]] : private_bytes[physical];
    };

    std::mt19937 random(8);
    for (int step = 0; step < 600; ++step) {
        uint8_t physical = static_cast<uint8_t>(random() % EmsDriver::PHYSICAL_PAGES);
        switch (random() % 4) {
            case 0:
            case 1: {
                uint16_t page = static_cast<uint16_t>(random() % LOGICAL_PAGES);
                ASSERT_EQ(call(ems, 0x44, physical, page, handle).ah, 0);
                shown[physical] = page;
                break;
            }
            case 2:
                ASSERT_EQ(call(ems, 0x44, physical, 0xFFFF, handle).ah, 0);
                shown[physical] = -1;
                private_bytes[physical].assign(PAGE, 0);
                break;
            default: {
                // A run of bytes anywhere in the frame, often across a page boundary.
                uint32_t start = static_cast<uint32_t>(random() % (EmsDriver::PHYSICAL_PAGES * PAGE));
                uint32_t length = std::min<uint32_t>(static_cast<uint32_t>(random() % (PAGE + PAGE / 2)),
                                                     EmsDriver::PHYSICAL_PAGES * PAGE - start);
                uint8_t value = static_cast<uint8_t>(random());
                put(ems, static_cast<uint16_t>(start), std::string(length, static_cast<char>(value)));
                for (uint32_t at = start; at < start + length; ++at)
                    model_page(static_cast<int>(at / PAGE))[at % PAGE] = value;
            }
        }
        for (uint8_t p = 0; p < EmsDriver::PHYSICAL_PAGES; ++p)
            ASSERT_EQ(frame(ems, static_cast<uint16_t>(p * PAGE), PAGE), std::string(model_page(p).begin(), model_page(p).end()))
                << "physical page " << int{p} << " after step " << step;
    }
}

TEST(EmsDriver, MappingAPageAgainOrAfterAnUnmapShowsItsBytes) {
    EmsDriver ems;
    uint16_t handle = allocate(ems, 2);
    ASSERT_EQ(call(ems, 0x44, 0, 1, handle).ah, 0);
    put(ems, 0, "same");
    ASSERT_EQ(call(ems, 0x44, 0, 1, handle).ah, 0);
    EXPECT_EQ(frame(ems, 0), "same");
    EXPECT_EQ(ems.map_calls(), 2u);

    // Unmapped, the physical page is private memory again; mapped back, the page is there.
    ASSERT_EQ(call(ems, 0x44, 0, 0xFFFF, handle).ah, 0);
    EXPECT_EQ(frame(ems, 0, 1), ZERO);
    EXPECT_FALSE(ems.mapping(0).mapped);
    put(ems, 0, "\x11");
    ASSERT_EQ(call(ems, 0x44, 0, 0xFFFF, handle).ah, 0);
    EXPECT_EQ(frame(ems, 0, 1), ZERO);
    ASSERT_EQ(call(ems, 0x44, 0, 1, handle).ah, 0);
    EXPECT_EQ(frame(ems, 0), "same");

    // The same memory under another handle: the record follows the call.
    ASSERT_EQ(call(ems, 0x45, 0, 0, handle).ah, 0);
    uint16_t other = allocate(ems, 2);
    ASSERT_EQ(call(ems, 0x44, 0, 1, other).ah, 0);
    EXPECT_EQ(ems.mapping(0).handle, other);
    EXPECT_EQ(frame(ems, 0), "same");
}

TEST(EmsDriver, HandlesDoNotShareMemory) {
    EmsDriver ems;
    uint16_t a = allocate(ems, 1);
    uint16_t b = allocate(ems, 1);
    ASSERT_EQ(call(ems, 0x44, 0, 0, a).ah, 0);
    ASSERT_EQ(call(ems, 0x44, 1, 0, b).ah, 0);
    put(ems, 0, std::string(EmsDriver::PAGE_BYTES, '\xAA'));
    put(ems, EmsDriver::PAGE_BYTES, std::string(EmsDriver::PAGE_BYTES, '\x55'));
    EXPECT_EQ(frame(ems, EmsDriver::PAGE_BYTES - 1, 1), "\xAA");
    EXPECT_EQ(frame(ems, 0, 1), "\xAA");
    EXPECT_EQ(frame(ems, 2 * EmsDriver::PAGE_BYTES - 1, 1), "\x55");
}

TEST(EmsDriver, MappingFailsAfterTheSetNumberOfCalls) {
    EmsDriver ems;
    ems.settings.mappings_before_failure = 3;
    uint16_t handle = allocate(ems, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(call(ems, 0x44, 0, 0, handle).ah, 0) << i;
    EXPECT_NE(call(ems, 0x44, 0, 0, handle).ah, 0);
    EXPECT_EQ(ems.map_calls(), 4u);
}

// Only the page frame and the driver's header are memory; an access runs on across their edges
// and wraps at the segment's end, as the processor's offset does.
TEST(EmsDriver, FarAccessesReachOnlyThePageFrameAndTheHeader) {
    EmsDriver ems;
    auto read = [&](uint16_t segment, uint16_t offset, size_t count) {
        std::string bytes(count, '?');
        ems.read(segment, offset, reinterpret_cast<uint8_t*>(bytes.data()), count);
        return bytes;
    };
    auto write = [&](uint16_t segment, uint16_t offset, const std::string& bytes) {
        ems.write(segment, offset, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    };
    write(EmsDriver::PAGE_FRAME_SEGMENT, 0xFFFE, "endstart");
    EXPECT_EQ(read(EmsDriver::PAGE_FRAME_SEGMENT, 0xFFFE, 2), "en");
    EXPECT_EQ(read(EmsDriver::PAGE_FRAME_SEGMENT, 0, 6), "dstart");

    EXPECT_EQ(read(EmsDriver::DRIVER_SEGMENT, 0x0A, 10), std::string("EMMXXXX0\0\0", 10));
    write(EmsDriver::DRIVER_SEGMENT, 0x12, "lost");
    EXPECT_EQ(read(EmsDriver::DRIVER_SEGMENT, 0x12, 4), std::string(4, '\0'));
    write(0xB000, 0, "lost");
    EXPECT_EQ(read(0xB000, 0, 4), std::string(4, '\0'));
}

}  // namespace
