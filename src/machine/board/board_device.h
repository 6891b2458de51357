// The Chromaplane board as a device on the port bus: 32 registers, a loader that takes the
// controller's program, the firmware's mailbox, 517,120 pixels of frame memory and the picture
// it puts on the monitor. The board is strict: every access its protocol does not allow is
// counted as a violation that a test can list.
//
// This header is the index of the board's folder: the rest of the machine includes it, and the
// port bus also the stream it runs; the other files are the board's own.
//   board_protocol.h         the board's side of the port protocol: registers with the bit
//                            pictures of the status word, command word and control byte,
//                            loader and mailbox commands
//   board_registers.cpp      register reads and writes, status and busy, the unlock sequence
//   board_loader.cpp         the loader regime: staging, records, the start
//   board_firmware_checksum.h  what the loader checks before the firmware starts
//   board_mailbox.cpp        the firmware's commands
//   board_frame.cpp          frame memory and transfers
//   board_memory.h/.cpp      the frame memory and the controller's memory
//   board_screen.cpp         the monitor's picture
//   board_violations.cpp     the protocol violations, counted and listed
//   board_stream.h/.cpp      what the port bus may run on its own (a transfer's data phase)
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/board/board_memory.h"
#include "machine/board/board_stream.h"

namespace machine {

class PortBus;

// How the simulated board misbehaves, for the tests of the driver's failure paths. A change
// takes effect at the board's next access that the bus does not run on its own (status reads,
// plain register words, command words, pixel rows, direct pixel writes, staged loader bytes:
// board_stream.h).
struct BoardSettings {
    bool second_method_only = false;     // identification by the status word only
    uint8_t identification_byte = 0x45;  // what REG_ID answers
    bool always_busy = false;            // the status reads busy for ever (identification still answers)
    uint32_t hang_after_words = 0;       // if not 0: busy for ever once mailbox_words() reaches it
    bool no_relocation_acknowledge = false;
    bool wrong_line_count = false;       // SET_FRAME_SIZE reports 8 lines fewer than it set
};

enum class BoardViolation : uint8_t {
    access_while_busy,
    unknown_command,
    parameter_count,   // a command word whose count differs from its command's, or one cut short
    stray_parameter,   // a parameter word with no command waiting for it
    bad_parameter,
    data_phase_length,
    out_of_order,
    wrong_regime,
    unmapped_register,
};

struct BoardViolationRecord {
    BoardViolation kind;
    uint8_t offset;  // register offset of the access
    uint16_t value;
};

// What the firmware shows and how it draws, as the mailbox commands left it.
struct BoardDisplayState {
    uint16_t frame_width = 640;
    uint16_t frame_lines = 808;
    uint16_t display_mode = 0;
    uint16_t origin_x = 0;
    uint16_t origin_y = 0;
    uint8_t zoom_x = 2;  // zoom codes: 0 one quarter, 1 one half, 2 x1, 3 x2, 4 x4, 5 x8
    uint8_t zoom_y = 2;
    std::array<uint16_t, 4> display_rect{0, 0, 639, 399};
    std::array<uint16_t, 4> window{0, 0, 639, 807};
    uint16_t cursor_x = 0;
    uint16_t cursor_y = 0;
    uint8_t cursor_attribute = 0;
    uint8_t cursor_slot = 0;
    uint16_t write_mode = 0;
};

// One slot of cursor patterns: its header word and 32 rows of 32 two-bit pixels, four to a
// byte with the leftmost in the lowest bits.
struct BoardCursorSlot {
    uint16_t header = 0;
    std::array<uint8_t, 256> packed{};
};

class BoardDevice {
public:
    static constexpr int SCREEN_WIDTH = 640;
    static constexpr int SCREEN_HEIGHT = 400;
    static constexpr uint32_t MEMORY_PIXELS = 517120;
    static constexpr uint16_t BUSY_STATUS = BoardStream::BUSY_STATUS;
    static constexpr uint16_t BUSY_READS = 3;  // status reads that answer busy after each command

    BoardDevice();

    BoardSettings settings;

    // The picture the monitor shows: SCREEN_WIDTH x SCREEN_HEIGHT pixels of red, green, blue.
    void compose_screen(uint8_t* rgb) const;

    // Frame memory in frame order, display().frame_width x display().frame_lines pixels of
    // red, green, blue.
    const uint8_t* frame_pixels() const { return memory_.frame(); }
    uint8_t* frame_pixels() { return memory_.frame_to_write(); }
    const BoardDisplayState& display() const { return display_; }
    const BoardCursorSlot& cursor_slot(int slot) const { return cursor_slots_[slot & 15]; }
    bool firmware_running() const { return regime_ == Regime::firmware; }
    int base_index() const { return base_index_; }
    uint8_t control_byte() const { return control_; }
    uint32_t mailbox_words() const { return mailbox_words_; }  // command and parameter words so far

    uint64_t violation_count() const { return violation_count_; }
    const std::vector<BoardViolationRecord>& violations() const { return violations_; }
    // One line per recorded violation, for test failure messages.
    std::string violation_list() const;

private:
    friend class PortBus;

    // The bus's side: accesses at an offset 0x00 to 0x1F from the board's base port.
    uint8_t read8(uint8_t offset);
    uint16_t read16(uint8_t offset);
    void write8(uint8_t offset, uint8_t value);
    void write16(uint8_t offset, uint16_t value);
    // Called by PortBus::attach / detach.
    void placed(PortBus* bus, int base_index);
    // board_stream.cpp: after an access, the data phase the bus may run on its own from here;
    // before the next, everything the stream did taken back into the board's state.
    void open_stream(BoardStream& stream);
    void close_stream(const BoardStream& stream);

    enum class Regime : uint8_t { loader, firmware };
    enum class TransferKind : uint8_t { none, write_pixels, read_pixels, write_bytes, read_bytes };
    enum class PixelSize : uint8_t { undecided, bytes3, bytes4 };
    enum class CursorStaging : uint8_t { closed, opened, acknowledged };

    struct Transfer {
        TransferKind kind = TransferKind::none;
        bool latched = false;   // the first REG_START has fixed x, y and width
        bool row_open = false;  // data may flow
        PixelSize size = PixelSize::undecided;
        bool second_half = false;  // the first word of the current pixel has gone
        uint16_t x = 0, y = 0, width = 0, row = 0, column = 0;
        std::array<uint8_t, 3> pixel{};
    };

    struct Mailbox {
        bool waiting = false;  // a command word came and not all its parameters yet
        uint8_t number = 0;
        uint8_t expected = 0;
        uint8_t received = 0;
        std::array<uint16_t, 8> parameters{};
    };

    // board_registers.cpp
    uint16_t read_status();
    bool stuck() const;
    bool busy() const;
    void become_busy(uint32_t reads = BUSY_READS);
    void write_command(uint16_t word);

    // board_loader.cpp
    void enter_loader();
    void loader_write_y(uint16_t value);
    void loader_write_data(uint16_t value);
    void loader_write_byte(uint8_t value);
    void loader_store();
    void loader_start();

    // board_mailbox.cpp
    void mailbox_word(uint16_t word);
    void mailbox_parameter(uint16_t word);
    void run_command();
    void execute(uint8_t number, const uint16_t* p);
    void set_frame_size(const uint16_t* p);
    void transfer_control(uint16_t value);
    void cursor_pattern_access(uint16_t value);
    void relocate(uint16_t value);

    // board_frame.cpp
    void start_row();
    void close_transfer();
    void data_write16(uint16_t value);
    void data_write8(uint8_t value);
    uint16_t data_read16();
    uint8_t data_read8();
    void byte_data_write(uint8_t value);
    uint8_t byte_data_read();
    void direct_pixel_byte(uint8_t offset, uint8_t value);
    bool data_phase_ready(uint8_t offset, uint16_t value, TransferKind kind);
    bool pixel_size_is(PixelSize wanted);
    void pixel_done();
    void fill(const uint16_t* p);
    void put_pixel(uint32_t x, uint32_t y, uint8_t r, uint8_t g, uint8_t b);
    const uint8_t* pixel_at(uint32_t x, uint32_t y) const;

    // board_violations.cpp
    void violation(BoardViolation kind, uint8_t offset, uint16_t value);

    PortBus* bus_ = nullptr;
    int base_index_ = -1;
    Regime regime_ = Regime::loader;
    uint8_t control_ = 0;
    uint16_t status_value_ = 0;  // what a status read gives when the board is not busy
    uint32_t busy_reads_ = 0;
    bool refused_ = false;  // the loader was sent a command it does not know; busy until reset
    uint16_t identify_countdown_ = 0;
    uint8_t unlock_step_ = 0;
    uint32_t mailbox_words_ = 0;

    uint16_t x_ = 0;  // REG_X, REG_Y_STATUS and REG_WIDTH as last written
    uint16_t y_ = 0;
    uint16_t width_ = 0;

    std::array<uint8_t, 272> staging_{};
    std::array<uint16_t, 2> staging_words_{};
    bool record_open_ = false;
    uint16_t bytes_staged_ = 0;

    Mailbox mailbox_;
    BoardDisplayState display_;
    std::array<BoardCursorSlot, 16> cursor_slots_{};
    CursorStaging cursor_staging_ = CursorStaging::closed;
    int16_t pending_relocation_ = -1;
    Transfer transfer_;
    uint8_t direct_stage_ = 0;
    std::array<uint8_t, 2> direct_rg_{};
    BoardMemory memory_;

    uint64_t violation_count_ = 0;
    std::vector<BoardViolationRecord> violations_;
};

}  // namespace machine
