#include "machine/ems_driver.h"

#include <algorithm>
#include <cstring>

#include "machine/zero_pages.h"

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
constexpr size_t FRAME_BYTES = size_t{machine::EmsDriver::PAGE_BYTES} * machine::EmsDriver::PHYSICAL_PAGES;
constexpr size_t SEGMENT_BYTES = 0x10000;
constexpr size_t STORE_BYTES = size_t{machine::EmsDriver::MAX_PAGES} * machine::EmsDriver::PAGE_BYTES;

}  // namespace

EmsDriver::EmsDriver() : handles_(1), private_(FRAME_BYTES, 0) {
    handles_[0].open = true;
    // A character device header: no next driver, attribute C000h (character, IOCTL), the strategy
    // and interrupt entries, and the name by which programs recognise the driver at offset 0Ah.
    constexpr uint8_t HEADER[0x0A] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0x12, 0x00, 0x12, 0x00};
    std::memcpy(device_header_.data(), HEADER, sizeof HEADER);
    std::memcpy(device_header_.data() + 0x0A, "EMMXXXX0", 8);
}

EmsDriver::~EmsDriver() { unmap_zero_pages(store_, STORE_BYTES); }

uint32_t EmsDriver::vector() const {
    // Without a driver the vector was never set.
    return settings.installed ? uint32_t{DRIVER_SEGMENT} << 16 | DRIVER_ENTRY : 0;
}

uint8_t* EmsDriver::memory(uint16_t segment, uint16_t offset, size_t& run) {
    if (segment == PAGE_FRAME_SEGMENT) {
        uint8_t physical_page = static_cast<uint8_t>(offset / PAGE_BYTES);
        uint16_t within = offset % PAGE_BYTES;
        run = PAGE_BYTES - within;
        int32_t page = shown_[physical_page];
        return (page != NONE ? stored(page) : private_.data() + size_t{physical_page} * PAGE_BYTES) + within;
    }
    if (segment == DRIVER_SEGMENT && settings.installed && offset < device_header_.size()) {
        run = device_header_.size() - offset;
        return device_header_.data() + offset;
    }
    run = SEGMENT_BYTES - offset;
    return nullptr;
}

// An access is cut where the memory behind the frame changes, at each window's edge, so that
// every byte goes to the page its window shows at this moment.
template <typename Copy>
void EmsDriver::access(uint16_t segment, uint16_t offset, size_t count, Copy copy) {
    for (size_t done = 0; done < count;) {
        size_t run = 0;
        uint8_t* at = memory(segment, offset, run);
        run = std::min(run, count - done);
        copy(at, done, run);
        done += run;
        offset = static_cast<uint16_t>(offset + run);
    }
}

void EmsDriver::read(uint16_t segment, uint16_t offset, uint8_t* bytes, size_t count) {
    access(segment, offset, count, [bytes](const uint8_t* at, size_t done, size_t run) {
        if (at != nullptr)
            std::memcpy(bytes + done, at, run);
        else
            std::memset(bytes + done, 0, run);
    });
}

void EmsDriver::write(uint16_t segment, uint16_t offset, const uint8_t* bytes, size_t count) {
    access(segment, offset, count, [bytes](uint8_t* at, size_t done, size_t run) {
        if (at != nullptr) std::memcpy(at, bytes + done, run);
    });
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
    // Most runs never allocate (a picture that fits the frame, information level 0): the store
    // is made when one does. A page comes zero the first time and keeps what its last owner left.
    if (store_ == nullptr) store_ = map_zero_pages(STORE_BYTES);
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
    if (r.bx == UNMAP) {
        // Private memory again, and zero, as if the page had never shown anything.
        std::memset(private_.data() + size_t{r.al} * PAGE_BYTES, 0, PAGE_BYTES);
        shown_[r.al] = NONE;
        mappings_[r.al] = Mapping{false, 0, 0};
        return OK;
    }
    if (r.bx >= handle.pages.size()) return LOGICAL_PAGE_OUT_OF_RANGE;
    shown_[r.al] = handle.pages[r.bx];
    mappings_[r.al] = Mapping{true, r.dx, r.bx};
    return OK;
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
