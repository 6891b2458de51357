#include "machine/ems_driver.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include <sys/mman.h>
#include <unistd.h>

namespace machine {
namespace {

// Status codes of AH.
constexpr uint8_t OK = 0x00;
constexpr uint8_t SOFTWARE_MALFUNCTION = 0x80;
constexpr uint8_t HARDWARE_MALFUNCTION = 0x81;
constexpr uint8_t INVALID_HANDLE = 0x83;
constexpr uint8_t UNDEFINED_FUNCTION = 0x84;
constexpr uint8_t NO_MORE_HANDLES = 0x85;
constexpr uint8_t MORE_THAN_TOTAL = 0x87;
constexpr uint8_t MORE_THAN_FREE = 0x88;
constexpr uint8_t ZERO_PAGES = 0x89;
constexpr uint8_t LOGICAL_PAGE_OUT_OF_RANGE = 0x8A;
constexpr uint8_t PHYSICAL_PAGE_OUT_OF_RANGE = 0x8B;

constexpr uint16_t UNMAP = 0xFFFF;  // function 44h with this logical page takes the page away
constexpr size_t MAX_HANDLES = 255;
constexpr uint16_t DRIVER_ENTRY = 0x0012;  // just past the device header
constexpr uint32_t FRAME_BYTES = machine::EmsDriver::PAGE_BYTES * machine::EmsDriver::PHYSICAL_PAGES;
// Inaccessible memory just past each view of the page frame: a transfer that runs off its end
// faults at once instead of landing in whatever the host placed there.
constexpr uint32_t GUARD_BYTES = machine::EmsDriver::PAGE_BYTES;
constexpr size_t VIEW_BYTES = FRAME_BYTES + GUARD_BYTES;
constexpr size_t STORE_BYTES = size_t{machine::EmsDriver::MAX_PAGES} * machine::EmsDriver::PAGE_BYTES;

}  // namespace

EmsDriver::EmsDriver() : handles_(1) {
    handles_[0].open = true;
    // A character device header: no next driver, attribute C000h (character, IOCTL), the strategy
    // and interrupt entries, and the name by which programs recognise the driver at offset 0Ah.
    constexpr uint8_t HEADER[0x0A] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0x12, 0x00, 0x12, 0x00};
    std::memcpy(device_header_.data(), HEADER, sizeof HEADER);
    std::memcpy(device_header_.data() + 0x0A, "EMMXXXX0", 8);
}

// Most runs never look into expanded memory (a picture that fits the frame, information level 0),
// so the memory is made at the first call that does: the memfd, its views filled in and the store
// cost about 0.3 ms of every process otherwise.
void EmsDriver::set_up_memory() {
    if (page_frame_ != nullptr) return;
    memfd_ = memfd_create("ems-frame-pages", MFD_CLOEXEC);
    if (memfd_ < 0) throw std::system_error(errno, std::generic_category(), "memfd_create");
    if (ftruncate(memfd_, FRAME_BYTES) != 0) throw std::system_error(errno, std::generic_category(), "ftruncate");
    void* store =
        mmap(nullptr, STORE_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (store == MAP_FAILED) throw std::system_error(errno, std::generic_category(), "mmap");
    store_ = static_cast<uint8_t*>(store);
    // Large pages where the host offers them: the store is filled a page after another, and a
    // fault per 4 KiB would cost more than the copies. Without them the store works the same.
    madvise(store_, STORE_BYTES, MADV_HUGEPAGE);
    void* views = mmap(nullptr, VIEWS * VIEW_BYTES, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (views == MAP_FAILED) throw std::system_error(errno, std::generic_category(), "mmap");
    views_memory_ = static_cast<uint8_t*>(views);
    for (size_t v = 0; v < VIEWS; ++v) views_[v] = View{views_memory_ + v * VIEW_BYTES, {NONE, NONE, NONE, NONE}, 0};
    if (!arrange(views_[0], windows_)) throw std::system_error(errno, std::generic_category(), "mmap");
    page_frame_ = views_[0].base;
}

EmsDriver::~EmsDriver() {
    if (views_memory_ != nullptr) munmap(views_memory_, VIEWS * VIEW_BYTES);
    if (store_ != nullptr) munmap(store_, STORE_BYTES);
    if (memfd_ >= 0) close(memfd_);
}

uint32_t EmsDriver::vector() const {
    // Without a driver the vector was never set.
    return settings.installed ? uint32_t{DRIVER_SEGMENT} << 16 | DRIVER_ENTRY : 0;
}

uint8_t* EmsDriver::far_pointer(uint16_t segment, uint16_t offset) {
    if (segment == PAGE_FRAME_SEGMENT) {
        set_up_memory();
        return page_frame_ + offset;
    }
    if (segment == DRIVER_SEGMENT && settings.installed && offset < device_header_.size())
        return device_header_.data() + offset;
    return nullptr;
}

void EmsDriver::interrupt(platform::EmsRegisters& r) {
    if (!settings.installed) return;  // the vector leads to an IRET: nothing changes
    switch (r.ah) {
        case 0x40:
            r.ah = get_status();
            break;
        case 0x41:
            r.bx = PAGE_FRAME_SEGMENT;
            r.ah = OK;
            break;
        case 0x42:
            r.bx = free_pages();
            r.dx = total_pages();
            r.ah = OK;
            break;
        case 0x43:
            r.ah = allocate(r);
            break;
        case 0x44:
            r.ah = map(r);
            break;
        case 0x45:
            r.ah = deallocate(r.dx);
            break;
        case 0x46:
            r.al = settings.version;
            r.ah = OK;
            break;
        default:
            r.ah = UNDEFINED_FUNCTION;
    }
}

uint8_t EmsDriver::get_status() const { return settings.ready ? OK : HARDWARE_MALFUNCTION; }

uint16_t EmsDriver::allocated_pages() const {
    uint32_t count = 0;
    for (const Handle& handle : handles_) count += handle.pages.size();
    return static_cast<uint16_t>(count);
}

int EmsDriver::open_handles() const {
    int count = 0;
    for (size_t h = 1; h < handles_.size(); ++h) count += handles_[h].open ? 1 : 0;
    return count;
}

uint16_t EmsDriver::total_pages() const { return settings.pages < MAX_PAGES ? settings.pages : MAX_PAGES; }

uint16_t EmsDriver::free_pages() const {
    uint16_t used = allocated_pages();
    return used < total_pages() ? static_cast<uint16_t>(total_pages() - used) : 0;
}

uint8_t EmsDriver::allocate(platform::EmsRegisters& r) {
    if (r.bx == 0) return ZERO_PAGES;
    if (r.bx > total_pages()) return MORE_THAN_TOTAL;
    if (r.bx > free_pages()) return MORE_THAN_FREE;
    size_t number = 1;
    while (number < handles_.size() && handles_[number].open) ++number;
    if (number > MAX_HANDLES) return NO_MORE_HANDLES;

    std::vector<uint16_t> pages;
    for (uint16_t page = 0; pages.size() < r.bx; ++page) {
        if (page >= page_in_use_.size()) page_in_use_.resize(page + 1u, false);
        if (!page_in_use_[page]) pages.push_back(page);
    }
    for (uint16_t page : pages) page_in_use_[page] = true;
    if (number == handles_.size()) handles_.emplace_back();
    handles_[number].open = true;
    handles_[number].pages = std::move(pages);
    r.dx = static_cast<uint16_t>(number);
    return OK;
}

uint8_t EmsDriver::map(const platform::EmsRegisters& r) {
    ++map_calls_;
    if (settings.mappings_before_failure >= 0 && map_calls_ > static_cast<uint32_t>(settings.mappings_before_failure))
        return SOFTWARE_MALFUNCTION;
    if (r.dx >= handles_.size() || !handles_[r.dx].open) return INVALID_HANDLE;
    if (r.al >= PHYSICAL_PAGES) return PHYSICAL_PAGE_OUT_OF_RANGE;
    const Handle& handle = handles_[r.dx];
    set_up_memory();
    if (r.bx == UNMAP) return show(r.al, Mapping{false, 0, 0}, NONE) ? OK : SOFTWARE_MALFUNCTION;
    if (r.bx >= handle.pages.size()) return LOGICAL_PAGE_OUT_OF_RANGE;
    return show(r.al, Mapping{true, r.dx, r.bx}, handle.pages[r.bx]) ? OK : SOFTWARE_MALFUNCTION;
}

// The physical page shows a page of the store, or private memory again (NONE); showing again
// the page it shows changes nothing.
bool EmsDriver::show(uint8_t physical_page, const Mapping& mapping, int32_t store_page) {
    if (store_page == NONE || store_page != shown_[physical_page]) {
        let_go(physical_page);
        int32_t shared = store_page != NONE ? sharer(physical_page, store_page) : NONE;
        int32_t frame_page = shared != NONE                 ? shared
                             : window_shared(physical_page) ? free_frame_page()
                                                            : windows_[physical_page];
        if (!move_window(physical_page, frame_page)) return false;
        if (shared == NONE) {
            if (store_page == NONE)
                std::memset(physical(physical_page), 0, PAGE_BYTES);
            else
                std::memcpy(physical(physical_page), stored(store_page), PAGE_BYTES);
        }
        shown_[physical_page] = store_page;
    }
    mappings_[physical_page] = mapping;
    return true;
}

// The physical page stops showing its store page; the last to show it writes the bytes back.
void EmsDriver::let_go(uint8_t physical_page) {
    int32_t page = shown_[physical_page];
    if (page == NONE) return;
    shown_[physical_page] = NONE;
    bool shown_elsewhere = false;
    for (int32_t shown : shown_) shown_elsewhere = shown_elsewhere || shown == page;
    if (!shown_elsewhere) std::memcpy(stored(page), physical(physical_page), PAGE_BYTES);
}

// The frame page of another physical page that shows store_page, or NONE.
int32_t EmsDriver::sharer(uint8_t physical_page, int32_t store_page) const {
    for (uint8_t other = 0; other < PHYSICAL_PAGES; ++other)
        if (other != physical_page && shown_[other] == store_page) return windows_[other];
    return NONE;
}

bool EmsDriver::window_shared(uint8_t physical_page) const {
    for (uint8_t other = 0; other < PHYSICAL_PAGES; ++other)
        if (other != physical_page && windows_[other] == windows_[physical_page]) return true;
    return false;
}

// One frame page at least is free whenever a physical page needs one of its own: its window is
// shared, so the four physical pages are on three frame pages at most.
int32_t EmsDriver::free_frame_page() const {
    int32_t page = 0;
    while (std::find(windows_.begin(), windows_.end(), page) != windows_.end()) ++page;
    return page;
}

// The frame becomes the view arranged with the window moved, made from the least recently used
// view if none is; the view in use is never the one remade, so a failure leaves the frame whole.
bool EmsDriver::move_window(uint8_t physical_page, int32_t frame_page) {
    if (windows_[physical_page] == frame_page) return true;
    Windows windows = windows_;
    windows[physical_page] = frame_page;
    View* chosen = nullptr;
    for (View& view : views_) {
        if (view.windows == windows) {
            chosen = &view;
            break;
        }
        if (view.base != page_frame_ && (chosen == nullptr || view.last_used < chosen->last_used)) chosen = &view;
    }
    if (chosen->windows != windows && !arrange(*chosen, windows)) return false;
    chosen->last_used = ++view_uses_;
    page_frame_ = chosen->base;
    windows_ = windows;
    return true;
}

// The window is filled in at once: the frame pages are always in memory, and a fault for each of
// its 4 KiB pages at the first touch would cost more than the mapping itself.
bool EmsDriver::arrange(View& view, const Windows& windows) {
    for (uint8_t page = 0; page < PHYSICAL_PAGES; ++page) {
        if (view.windows[page] == windows[page]) continue;
        view.windows[page] = NONE;
        void* result = mmap(view.base + page * PAGE_BYTES, PAGE_BYTES, PROT_READ | PROT_WRITE,
                            MAP_SHARED | MAP_FIXED | MAP_POPULATE, memfd_, windows[page] * off_t{PAGE_BYTES});
        if (result == MAP_FAILED) return false;
        view.windows[page] = windows[page];
    }
    return true;
}

uint8_t EmsDriver::deallocate(uint16_t number) {
    if (number >= handles_.size() || !handles_[number].open) return INVALID_HANDLE;
    Handle& handle = handles_[number];
    for (uint16_t page : handle.pages) page_in_use_[page] = false;
    handle.pages.clear();
    // The operating system's handle stays open; its pages only go back.
    if (number != 0) handle.open = false;
    return OK;
}

}  // namespace machine
