#include "ems/ems_line_store.h"

#include <cstring>

#include "app/exit_codes.h"
#include "app/text_output.h"
#include "app/way_out.h"
#include "board/board_driver.h"
#include "jpeg/decoder_state.h"
#include "platform/platform.h"

namespace ems {
namespace {

using jpeg::state;

constexpr uint8_t EMS_INTERRUPT = 0x67;
constexpr uint16_t SIGNATURE_OFFSET = 0x000A;
constexpr char SIGNATURE[] = "EMMXXXX0";
constexpr size_t SIGNATURE_LENGTH = sizeof SIGNATURE - 1;
constexpr uint8_t OLDEST_VERSION = 0x40;  // BCD
constexpr int32_t PAGE_BYTES = 16384;
// A slot that ends within 10 bytes of its page's end is given the next page as well, though it
// fits in one; the layout of the ring does not depend on it, only the number of mappings.
constexpr int32_t ONE_PAGE_LIMIT = 16374;

platform::EmsRegisters call(uint8_t function, uint8_t al = 0, uint16_t bx = 0, uint16_t dx = 0) {
    platform::EmsRegisters registers;
    registers.ah = function;
    registers.al = al;
    registers.bx = bx;
    registers.dx = dx;
    platform::ems_interrupt(registers);
    return registers;
}

// The 8 bytes at offset 0Ah of the segment of the interrupt 67h vector, into param_buffer.
bool driver_present() {
    uint16_t segment = static_cast<uint16_t>(platform::get_interrupt_vector(EMS_INTERRUPT) >> 16);
    platform::far_read(segment, SIGNATURE_OFFSET, state.param_buffer, SIGNATURE_LENGTH);
    state.param_buffer[SIGNATURE_LENGTH] = 0;
    return std::memcmp(state.param_buffer, SIGNATURE, SIGNATURE_LENGTH) == 0;
}

int32_t line_bytes() { return 3 * int32_t{state.display_width}; }

bool map_page(uint8_t physical_page, int32_t logical_page) {
    return call(0x44, physical_page, static_cast<uint16_t>(logical_page), static_cast<uint16_t>(state.ems_handle)).ah ==
           0;
}

// Maps slot k into the page frame and gives its offset there, or -1 when a mapping failed. The
// slot is one or two logical pages seen through physical pages 0 and 1; the ring's last page
// runs over into page 0.
int32_t map_slot(int16_t k) {
    int32_t rb = line_bytes();
    int32_t position = int32_t{k} * rb;
    int32_t page = position / PAGE_BYTES;
    int32_t offset = position % PAGE_BYTES;
    int32_t pages = state.ems_pages;
    if (!map_page(0, page % pages)) return -1;
    if (offset + rb >= ONE_PAGE_LIMIT && !map_page(1, (page + 1) % pages)) return -1;
    return offset;
}

// A line on its way between the board and a slot. The page frame is reached by copies
// (platform.h), and param_buffer may hold the line a band writer is about to send.
uint8_t slot_line[3 * 1280];  // a line of the widest frame

// The console goes back on this way out too, whether drawing or viewing, before the message:
// otherwise the cursor keys would go on sending the Viewer's codes at the prompt, and with the
// text display off neither the message nor the prompt could be seen.
[[noreturn]] void mapping_failed() { app::fail(app::EXIT_EMS_MAPPING, "ＥＭＳの割り当てに失敗しました。\n"); }

int16_t frame_line(int16_t k) { return static_cast<int16_t>(k % state.frame_height); }

}  // namespace

int16_t ems_setup() {
    bool talkative = state.info_level >= 2;
    if (!driver_present()) {
        if (talkative) app::print("ＥＭＭが未実装です。\n");
        return -1;
    }
    if (call(0x40).ah != 0) {
        if (talkative) app::print("ＥＭＳが使用不可能です。\n");
        return -1;
    }
    platform::EmsRegisters version = call(0x46);
    if (version.ah != 0 || version.al < OLDEST_VERSION) {
        if (talkative) app::print("ＥＭＳのバージョン(%X)が古いです。\n", version.al);
        return -1;
    }
    platform::EmsRegisters frame = call(0x41);
    if (frame.ah != 0) {
        app::print("ＥＭＳファンクショクコールでエラーが発生しました。\n");
        return -1;
    }
    state.ems_frame_segment = frame.bx;
    platform::EmsRegisters counts = call(0x42);
    if (counts.ah != 0) {
        app::print("ＥＭＳファンクショクコールでエラーが発生しました。\n");
        return -1;
    }
    int32_t free = counts.bx;
    if (free == 0) {
        app::print("ＥＭＳが総て使用されています。ズリズリは出来ません。\n");
        return -1;
    }
    int32_t rb = line_bytes();
    int32_t need = ((int32_t{state.display_height} - state.frame_height) * rb + PAGE_BYTES - 1) / PAGE_BYTES;
    if (need > free) {
        state.ems_pages = static_cast<int16_t>(free);
        state.ems_lines = static_cast<int16_t>(free * PAGE_BYTES / rb + state.frame_height);
        app::print("ＥＭＳが不足しています。%dラインしかズリズリできません。\n", state.ems_lines);
    } else {
        state.ems_pages = static_cast<int16_t>(need);
        state.ems_lines = state.display_height;
    }
    platform::EmsRegisters allocation = call(0x43, 0, static_cast<uint16_t>(state.ems_pages));
    if (allocation.ah != 0) {
        app::print("ＥＭＳファンクショクコールでエラーが発生しました。\n");
        return -1;
    }
    state.ems_handle = static_cast<int16_t>(allocation.dx);
    app::hold_ems_pages(state.ems_handle);
    return 0;
}

void ems_save_line(int16_t k) {
    if (state.ems_handle == 0) return;
    int32_t offset = map_slot(k);
    if (offset < 0) mapping_failed();
    board::read_rect(slot_line, 0, frame_line(k), state.display_width, 1, board::PIXEL_FORMAT_24);
    platform::far_write(state.ems_frame_segment, static_cast<uint16_t>(offset), slot_line, static_cast<size_t>(line_bytes()));
}

void ems_swap_line(int16_t k) {
    if (state.ems_handle == 0) return;
    int32_t offset = map_slot(k);
    if (offset < 0) mapping_failed();
    int16_t y = frame_line(k);
    size_t rb = static_cast<size_t>(line_bytes());
    platform::far_read(state.ems_frame_segment, static_cast<uint16_t>(offset), slot_line, rb);
    board::read_rect(state.param_buffer, 0, y, state.display_width, 1, board::PIXEL_FORMAT_24);
    board::write_rect(slot_line, 0, y, state.display_width, 1, board::PIXEL_FORMAT_24);
    platform::far_write(state.ems_frame_segment, static_cast<uint16_t>(offset), state.param_buffer, rb);
}

}  // namespace ems
