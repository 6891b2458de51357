// The calls the program makes of the machine it runs on: MS-DOS, the PC-9801 BIOS, the
// key-assignment service, I/O ports, the process's memory and the processor's vector
// instructions, the EMS driver. The program sees nothing else of its platform; src/machine/
// implements these calls over a simulated PC-98.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// ---- MS-DOS (interrupt 21h) ----------------------------------------------------------

// Open for reading in binary mode (3Dh). Returns the handle, or -1 when the file cannot be opened.
int16_t dos_open_read(const char* path);
// Read (3Fh): the number of bytes read, 0 at end of file, -1 on a read error. A pending break
// is noticed here too, as MS-DOS does with BREAK=ON.
int16_t dos_read(int16_t handle, uint8_t* buffer, uint16_t count);
void dos_close(int16_t handle);

// The disk transfer area of a directory search (4Eh / 4Fh).
struct FindRecord {
    uint32_t position;  // where the search stands; the platform's own
    char name[256];     // the found name, NUL-terminated, without its directory
};
// Attribute 0 finds ordinary files only. Returns false when nothing (more) matches.
bool dos_find_first(const char* pattern, uint8_t attributes, FindRecord& record);
bool dos_find_next(FindRecord& record);

// Character output to standard output (40h on handle 1).
void console_write(const char* bytes, size_t count);
// Standard-input status (0Bh): a key is waiting. MS-DOS notices a pending break here.
bool console_input_ready();
// Character input without echo (07h/08h): waits for a key. A pending break is noticed here.
uint8_t console_read_char();

// The run-time's signal facility: the handler runs when a break (Ctrl-C) is noticed.
using BreakHandler = void (*)(int signal_number);
void install_break_handler(BreakHandler handler);

// Process exit (4Ch). Never returns.
[[noreturn]] void exit_program(int code);

// Far heap. Returns nullptr when memory is short.
void* far_alloc(uint32_t bytes);
void far_free(void* block);

// Interrupt vector (35h): segment in the high half, offset in the low half.
uint32_t get_interrupt_vector(uint8_t number);
// Memory that a far pointer segment:offset designates, `count` bytes from it copied out or in,
// the offset wrapping within the segment as the processor's does. Bytes where no memory is mapped
// read as zero and take no write. The memory is copied rather than handed out as a pointer
// because the EMS page frame may show one page at two places at once.
void far_read(uint16_t segment, uint16_t offset, uint8_t* bytes, size_t count);
void far_write(uint16_t segment, uint16_t offset, const uint8_t* bytes, size_t count);

// ---- PC-9801 BIOS (interrupt 18h) -----------------------------------------------------

void text_display_on();       // AH 0Ch
void text_display_off();      // AH 0Dh
void graphics_display_off();  // AH 41h
uint8_t key_group_state(uint8_t group);  // AH 04h: bits of the keys of the group that are down
uint8_t shift_state();                   // AH 02h: bit 0 SHIFT
bool bios_key_waiting();                 // AH 01h: BH not 0
uint16_t bios_read_key();                // AH 00h

// ---- MS-DOS key assignment of the PC-9801 (interrupt DCh) ------------------------------

void get_key_assignment(uint16_t key_number, uint8_t area[6]);        // CL 0Ch
void set_key_assignment(uint16_t key_number, const uint8_t area[6]);  // CL 0Dh

// ---- I/O ports -----------------------------------------------------------------------

uint8_t in8(uint16_t port);
uint16_t in16(uint16_t port);
void out8(uint16_t port, uint8_t value);
// in16(port) while it reads `value`, `most_reads` times at the most, the same accesses as in16
// calls: a poll in one call. Returns the last word read (`value` when none was).
uint16_t in16_while(uint16_t port, uint16_t value, uint32_t most_reads);
void out16(uint16_t port, uint16_t value);
// A fixed delay: `writes` writes to the PC-9801's wait port 5Fh, each of a known duration.
void wait_port_delay(uint32_t writes);
// A row of `count` 24-bit pixels (red, green, blue bytes) through a data port: for each pixel
// a word (red | green << 8) and then blue as a byte, the same accesses as out16 and out8 calls.
void out_pixels24(uint16_t port, const uint8_t* pixels, uint16_t count);
void in_pixels24(uint16_t port, uint8_t* pixels, uint16_t count);
// `count` bytes each written after its index: for i from 0 up, i as a word to `index_port`, then
// bytes[i] to `data_port`, the same accesses as out16 and out8 calls.
void out_indexed_bytes(uint16_t index_port, uint16_t data_port, const uint8_t* bytes, uint16_t count);
void disable_interrupts();  // CLI
void enable_interrupts();   // STI

// ---- The process's memory ------------------------------------------------------------

// Zero bytes the way a new process finds them, the pages wholly inside the block handed back to
// the host rather than written: a page handed back is zero again at its first touch, and one
// never touched costs nothing, so that clearing a record of many pages costs a page fault (some
// 5 µs) only where it is used next. The block must be static storage that is zero when the
// process starts (not an initialised variable, whose pages would come back as the file holds
// them).
void zero_by_releasing_pages(void* block, size_t bytes);

// ---- The processor ---------------------------------------------------------------------

// The instruction sets the decoding kernels are written for, narrowest first; every form computes
// the same bytes (jpeg/simd_form.h). Which of them a build has depends on its target alone: on
// WebAssembly with SIMD128 the SSE2 forms, their intrinsics translated by the compiler.
enum class SimdForm : uint8_t { scalar, sse2, avx2 };
#if defined(__x86_64__)
#define MIRUPIX_SSE2_FORMS 1
#define MIRUPIX_AVX2_FORMS 1
#elif defined(__wasm_simd128__)
#define MIRUPIX_SSE2_FORMS 1
#endif
// The form the kernels take: one the processor runs, chosen by whoever started the program.
// Asked once a process.
SimdForm simd_form();

// ---- EMS driver (interrupt 67h) --------------------------------------------------------

struct EmsRegisters {
    uint8_t ah = 0;
    uint8_t al = 0;
    uint16_t bx = 0;
    uint16_t dx = 0;
};
void ems_interrupt(EmsRegisters& registers);

}  // namespace platform
