// An EMS 4.0 driver behind interrupt 67h. The 64 KiB page frame is four physical pages of 16 KiB;
// mapping aliases memory exactly as expanded memory does: two physical pages may show the same
// logical page, and a write through either is seen through the other at once.
//
// The page frame has no bytes of its own: a physical page is a view, resolved at every access,
// of the logical page it shows (or of private memory while it shows none). A write through one
// window therefore lands in the logical page itself, where every window on it reads it; a copy
// made at the mapping and merged back later would show a write through the other window only
// after the next call. So the program reaches the frame by copying bytes in and out, never by a
// pointer: no flat memory can hold one logical page at two places. Mapping costs no copy and
// asks the host for nothing but memory, so the driver is the same wherever it is built.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace machine {

// How the driver behaves; tests change it before a run.
struct EmsSettings {
    bool installed = true;   // false: no driver, the vector of interrupt 67h leads to no signature
    bool ready = true;       // false: function 40h reports a hardware malfunction
    uint8_t version = 0x40;  // BCD, as function 46h reports it (0x32: version 3.2)
    uint16_t pages = 2048;   // expanded memory in 16 KiB pages, 32 MiB by default
    // Function 44h fails from the call after this many (counted from the machine's start); -1 never.
    int32_t mappings_before_failure = -1;
};

class EmsDriver {
public:
    static constexpr uint32_t PAGE_BYTES = 16384;
    static constexpr uint8_t PHYSICAL_PAGES = 4;
    static constexpr uint16_t MAX_PAGES = 2048;  // the 32 MiB that EMS 4.0 addresses
    static constexpr uint16_t PAGE_FRAME_SEGMENT = 0xD000;
    static constexpr uint16_t DRIVER_SEGMENT = 0x0C80;  // the driver's device header

    EmsDriver();
    ~EmsDriver();
    EmsDriver(const EmsDriver&) = delete;
    EmsDriver& operator=(const EmsDriver&) = delete;

    EmsSettings settings;

    // Program side: interrupt 67h, the vector MS-DOS function 35h reads, and the memory of the
    // driver's header and the page frame, `count` bytes from segment:offset on, the offset
    // wrapping within the segment. Elsewhere no memory answers: reads give zero, writes are lost.
    void interrupt(platform::EmsRegisters& registers);
    uint32_t vector() const;
    void read(uint16_t segment, uint16_t offset, uint8_t* bytes, size_t count);
    void write(uint16_t segment, uint16_t offset, const uint8_t* bytes, size_t count);

    // What tests look at.
    struct Mapping {
        bool mapped;
        uint16_t handle;
        uint16_t logical_page;
    };
    Mapping mapping(uint8_t physical_page) const { return mappings_.at(physical_page); }
    uint32_t map_calls() const { return map_calls_; }
    uint16_t allocated_pages() const;
    int open_handles() const;

private:
    struct Handle {
        bool open = false;
        std::vector<uint16_t> pages;  // logical page -> page of the store
    };
    static constexpr int32_t NONE = -1;

    uint8_t get_status() const;
    uint8_t allocate(platform::EmsRegisters& registers);
    uint8_t map(const platform::EmsRegisters& registers);
    uint8_t deallocate(uint16_t handle);
    // Where the access at segment:offset lands and how many bytes on the memory there runs
    // before the next window or the end of the segment; nullptr where no memory answers.
    uint8_t* memory(uint16_t segment, uint16_t offset, size_t& run);
    template <typename Copy>
    void access(uint16_t segment, uint16_t offset, size_t count, Copy copy);
    uint8_t* stored(int32_t store_page) const { return store_ + static_cast<size_t>(store_page) * PAGE_BYTES; }
    uint16_t total_pages() const;
    uint16_t free_pages() const;

    uint8_t* store_ = nullptr;            // MAX_PAGES pages, made at the first allocation, touched only where used
    std::vector<bool> page_in_use_;       // per page of the store
    std::vector<Handle> handles_;         // handle 0 is the operating system's, always open, empty
    std::array<Mapping, PHYSICAL_PAGES> mappings_{};
    // Per physical page: the store page it shows, NONE while it is its own private memory.
    std::array<int32_t, PHYSICAL_PAGES> shown_ = {NONE, NONE, NONE, NONE};
    std::vector<uint8_t> private_;        // the four physical pages' own memory
    std::array<uint8_t, 0x12> device_header_{};
    uint32_t map_calls_ = 0;
};

}  // namespace machine
