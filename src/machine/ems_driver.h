// An EMS 4.0 driver behind interrupt 67h. The 64 KiB page frame is four physical pages of 16 KiB;
// mapping aliases memory exactly as expanded memory does: two physical pages may show the same
// logical page, and a write through either is seen through the other at once.
//
// Changing what a page of the host's address space shows costs a system call and page faults,
// so the logical pages live in plain memory and a mapping copies: a physical page is a window on
// one of four shared frame pages (a memfd), which holds the live bytes of the logical page it
// shows; the copy in the store is brought up to date when that page is no longer shown. A window
// moves only where sharing changes: onto the frame page of another physical page that shows the
// same logical page, or off it to a frame page of its own. Even those moves cost no system call
// once made: the frame is one of a few views of the frame pages, each with its own arrangement of
// windows, and a move picks the view arranged as needed, building one only when none is. A
// program that maps pages in a steady pattern soon has a view for every step of it.
#pragma once

#include <array>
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

    // Program side: interrupt 67h, the vector MS-DOS function 35h reads, and the memory a far
    // pointer into the driver's header or the page frame designates (nullptr elsewhere). A pointer
    // into the page frame holds until the next call of interrupt 67h, which may change the view.
    void interrupt(platform::EmsRegisters& registers);
    uint32_t vector() const;
    uint8_t* far_pointer(uint16_t segment, uint16_t offset);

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
    static constexpr size_t VIEWS = 8;
    using Windows = std::array<int32_t, PHYSICAL_PAGES>;  // per physical page, its frame page
    struct View {
        uint8_t* base;
        Windows windows;  // NONE where a window is not in place
        uint32_t last_used;
    };

    void set_up_memory();
    uint8_t get_status() const;
    uint8_t allocate(platform::EmsRegisters& registers);
    uint8_t map(const platform::EmsRegisters& registers);
    uint8_t deallocate(uint16_t handle);
    bool show(uint8_t physical_page, const Mapping& mapping, int32_t store_page);
    void let_go(uint8_t physical_page);
    int32_t sharer(uint8_t physical_page, int32_t store_page) const;
    bool window_shared(uint8_t physical_page) const;
    int32_t free_frame_page() const;
    bool move_window(uint8_t physical_page, int32_t frame_page);
    bool arrange(View& view, const Windows& windows);
    uint8_t* physical(uint8_t physical_page) const { return page_frame_ + physical_page * PAGE_BYTES; }
    uint8_t* stored(int32_t store_page) const { return store_ + static_cast<size_t>(store_page) * PAGE_BYTES; }
    uint16_t total_pages() const;
    uint16_t free_pages() const;

    int memfd_ = -1;                      // the frame pages
    uint8_t* views_memory_ = nullptr;     // every view, each followed by an inaccessible guard
    std::array<View, VIEWS> views_{};
    uint32_t view_uses_ = 0;              // the clock by which the least recently used view goes
    uint8_t* page_frame_ = nullptr;       // the view in use
    uint8_t* store_ = nullptr;            // MAX_PAGES pages, touched only where used
    std::vector<bool> page_in_use_;       // per page of the store
    std::vector<Handle> handles_;         // handle 0 is the operating system's, always open, empty
    std::array<Mapping, PHYSICAL_PAGES> mappings_{};
    // Per physical page: the store page it shows (NONE while it is private memory) and the frame
    // page its window is on.
    std::array<int32_t, PHYSICAL_PAGES> shown_ = {NONE, NONE, NONE, NONE};
    Windows windows_ = {0, 1, 2, 3};
    std::array<uint8_t, 0x12> device_header_{};
    uint32_t map_calls_ = 0;
};

}  // namespace machine
