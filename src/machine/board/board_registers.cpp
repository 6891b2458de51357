// The board's register map: one read and one write handler per access width, switching on the
// offset from the base port; the status register and how the board decides that it is busy.
#include "machine/board/board_device.h"
#include "machine/board/board_protocol.h"

namespace machine {

using namespace board_protocol;

BoardDevice::BoardDevice() : memory_(MEMORY_PIXELS * 3) {}

void BoardDevice::placed(PortBus* bus, int base_index) {
    bus_ = bus;
    base_index_ = base_index;
}

// Busy after every command word, parameter word, loader command, transfer start and finished
// row, for BUSY_READS status reads (a fill for longer); for ever while the loader refuses a
// command, while the hang setting holds, or with the always-busy setting. The status value
// itself never changes while busy; only reads of the status register count down.
bool BoardDevice::stuck() const {
    return settings.always_busy || refused_ ||
           (settings.hang_after_words != 0 && mailbox_words_ >= settings.hang_after_words);
}

bool BoardDevice::busy() const { return stuck() || busy_reads_ > 0; }

void BoardDevice::become_busy(uint32_t reads) { busy_reads_ = reads; }

uint16_t BoardDevice::read_status() {
    // The second detection method: the 51st status read after a read of the identification
    // word answers 0x4E00 + the base index.
    if (identify_countdown_ != 0 && --identify_countdown_ == 0) return static_cast<uint16_t>(0x4E00 + base_index_);
    if (stuck()) return BUSY_STATUS;
    if (busy_reads_ > 0) {
        --busy_reads_;
        return BUSY_STATUS;
    }
    return status_value_;
}

uint8_t BoardDevice::read8(uint8_t offset) {
    switch (offset) {
    case REG_DATA: return data_read8();
    case REG_BYTE_DATA: return byte_data_read();
    case REG_CONTROL: return control_;
    case REG_ID: return settings.identification_byte;
    default: return 0xFF;
    }
}

uint16_t BoardDevice::read16(uint8_t offset) {
    switch (offset) {
    case REG_Y_STATUS: return read_status();
    case REG_DATA: return data_read16();
    case REG_PARAM:
        if (!settings.second_method_only) return static_cast<uint16_t>(0xFF00 + base_index_);
        identify_countdown_ = 51;
        return 0xFFFF;
    default: return 0xFFFF;
    }
}

// The unlock sequence (REG_CONTROL written back unchanged, 400 to REG_X, 400 to REG_Y_STATUS,
// the bytes 0x45 0x4E 0x48 to REG_PARAM) puts the board into its loader from either regime.
// unlock_step_ counts the steps seen in a row; any other write breaks the sequence.
void BoardDevice::write8(uint8_t offset, uint8_t value) {
    uint8_t step = unlock_step_;
    unlock_step_ = 0;
    switch (offset) {
    case REG_WIDTH: width_ = value; break;
    case REG_CONTROL:
        if (value == control_) unlock_step_ = 1;
        control_ = value;
        break;
    case REG_PARAM:
        if (step >= 3 && value == UNLOCK_BYTES[step - 3]) {
            unlock_step_ = step + 1;
            if (unlock_step_ == 6) {
                unlock_step_ = 0;
                enter_loader();
            }
        } else {
            violation(BoardViolation::out_of_order, offset, value);
        }
        break;
    case REG_DATA:
        if (regime_ == Regime::loader) violation(BoardViolation::wrong_regime, offset, value);
        else if (transfer_.kind == TransferKind::none) direct_pixel_byte(offset, value);
        else data_write8(value);
        break;
    case REG_DATA_G:
    case REG_DATA_B:
        if (regime_ == Regime::loader) violation(BoardViolation::wrong_regime, offset, value);
        else direct_pixel_byte(offset, value);
        break;
    case REG_BYTE_DATA:
        if (regime_ == Regime::loader) loader_write_byte(value);
        else byte_data_write(value);
        break;
    default: violation(BoardViolation::unmapped_register, offset, value);
    }
}

void BoardDevice::write16(uint8_t offset, uint16_t value) {
    uint8_t step = unlock_step_;
    unlock_step_ = 0;
    switch (offset) {
    case REG_WIDTH: width_ = value; break;
    case REG_START:
        if (regime_ == Regime::loader) violation(BoardViolation::wrong_regime, offset, value);
        else if (busy()) violation(BoardViolation::access_while_busy, offset, value);
        else if (value != 1) violation(BoardViolation::bad_parameter, offset, value);
        else start_row();
        break;
    case REG_X:
        if (step == 1 && value == UNLOCK_XY) unlock_step_ = 2;
        x_ = value;
        break;
    case REG_Y_STATUS:
        if (step == 2 && value == UNLOCK_XY) unlock_step_ = 3;
        y_ = value;
        if (regime_ == Regime::loader) {
            loader_write_y(value);
        } else if (cursor_staging_ == CursorStaging::opened) {
            // The cursor upload's handshake: the status just read, written back.
            if (value == status_value_) cursor_staging_ = CursorStaging::acknowledged;
            else violation(BoardViolation::bad_parameter, offset, value);
        }
        break;
    case REG_DATA:
        if (regime_ == Regime::loader) loader_write_data(value);
        else data_write16(value);
        break;
    case REG_COMMAND: write_command(value); break;
    case REG_PARAM:
        if (regime_ == Regime::loader) violation(BoardViolation::wrong_regime, offset, value);
        else if (busy()) violation(BoardViolation::access_while_busy, offset, value);
        else mailbox_parameter(value);
        break;
    default: violation(BoardViolation::unmapped_register, offset, value);
    }
}

void BoardDevice::write_command(uint16_t word) {
    if (word == LOADER_RESET) {  // taken in any state, busy or not
        enter_loader();
        become_busy();
        return;
    }
    if (busy()) {
        violation(BoardViolation::access_while_busy, REG_COMMAND, word);
        return;
    }
    if (regime_ == Regime::firmware) {
        mailbox_word(word);
    } else if (word == LOADER_STORE) {
        loader_store();
    } else if (word == LOADER_START) {
        loader_start();
    } else {
        // The loader refuses a mailbox command by staying busy until it is reset or unlocked.
        // The program relies on this to learn whether the firmware runs, so it is no violation.
        refused_ = true;
    }
}

}  // namespace machine
