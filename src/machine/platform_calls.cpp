// The platform seam, answered by the machine the program runs on.
#include "machine/machine.h"
#include "machine/program_exit.h"
#include "platform/platform.h"

namespace platform {

using machine::current;

namespace {

// Every MS-DOS service but the two key calls: the program has turned from the key it read to
// something else (the next file, a message), so its status checks are no longer steps.
machine::Machine& other_dos_service() {
    auto& m = current();
    m.steering.stop();
    return m;
}

}  // namespace

int16_t dos_open_read(const char* path) {
    auto& m = other_dos_service();
    m.run_marks.file_sought = true;
    int16_t handle = m.files.open_read(path);
    if (handle >= 0 && m.front_end != nullptr) m.front_end->file_opened(m.files.host_path(path));
    return handle;
}

int16_t dos_read(int16_t handle, uint8_t* buffer, uint16_t count) {
    return other_dos_service().files.read(handle, buffer, count);
}

void dos_close(int16_t handle) { other_dos_service().files.close(handle); }

bool dos_find_first(const char* pattern, uint8_t attributes, FindRecord& record) {
    auto& m = other_dos_service();
    m.run_marks.file_sought = true;
    return m.files.find_first(pattern, attributes, record);
}

bool dos_find_next(FindRecord& record) { return other_dos_service().files.find_next(record); }

void console_write(const char* bytes, size_t count) { other_dos_service().console.write(bytes, count); }

bool console_input_ready() { return current().console_input_ready(); }

uint8_t console_read_char() { return current().console_read_char(); }

void install_break_handler(BreakHandler handler) { current().break_handler = handler; }

void exit_program(int code) { throw machine::ProgramExit{code}; }

void* far_alloc(uint32_t bytes) { return current().heap.allocate(bytes); }

void far_free(void* block) { current().heap.release(block); }

uint32_t get_interrupt_vector(uint8_t number) {
    constexpr uint8_t EMS_INTERRUPT = 0x67;
    return number == EMS_INTERRUPT ? current().ems.vector() : 0;
}

void far_read(uint16_t segment, uint16_t offset, uint8_t* bytes, size_t count) {
    current().ems.read(segment, offset, bytes, count);
}

void far_write(uint16_t segment, uint16_t offset, const uint8_t* bytes, size_t count) {
    current().ems.write(segment, offset, bytes, count);
}

void text_display_on() { current().display.text_on = true; }

void text_display_off() { current().display.text_on = false; }

void graphics_display_off() { current().display.graphics_on = false; }

// Held-key scrolling asks this between steps without a console call: the front end must see the
// key's release (and redraw) here, or the view would run on to the edge.
uint8_t key_group_state(uint8_t group) {
    auto& m = current();
    if (m.person_drives()) m.steering.take_step(*m.clock);
    if (m.front_end != nullptr) m.front_end->poll(m);
    return m.keyboard.key_group_state(group);
}

uint8_t shift_state() { return current().keyboard.shift_state(); }

bool bios_key_waiting() { return current().keyboard.bios_key_waiting(); }

uint16_t bios_read_key() { return current().keyboard.bios_read_key(); }

void get_key_assignment(uint16_t key_number, uint8_t area[6]) { current().keyboard.get_assignment(key_number, area); }

void set_key_assignment(uint16_t key_number, const uint8_t area[6]) {
    current().keyboard.set_assignment(key_number, area);
}

uint8_t in8(uint16_t port) { return current().bus.in8(port); }

uint16_t in16(uint16_t port) { return current().bus.in16(port); }

uint16_t in16_while(uint16_t port, uint16_t value, uint32_t most_reads) {
    return current().bus.in16_while(port, value, most_reads);
}

void out8(uint16_t port, uint8_t value) { current().bus.out8(port, value); }

void out16(uint16_t port, uint16_t value) { current().bus.out16(port, value); }

void wait_port_delay(uint32_t writes) { current().bus.write_wait_port(writes); }

void out_pixels24(uint16_t port, const uint8_t* pixels, uint16_t count) { current().bus.out_pixels24(port, pixels, count); }

void in_pixels24(uint16_t port, uint8_t* pixels, uint16_t count) { current().bus.in_pixels24(port, pixels, count); }

void out_indexed_bytes(uint16_t index_port, uint16_t data_port, const uint8_t* bytes, uint16_t count) {
    current().bus.out_indexed_bytes(index_port, data_port, bytes, count);
}

void disable_interrupts() { current().bus.disable_interrupts(); }

void enable_interrupts() { current().bus.enable_interrupts(); }

void ems_interrupt(EmsRegisters& registers) { current().ems.interrupt(registers); }

}  // namespace platform
