// The loader regime: the staging buffer, records copied into the controller's memory, and the
// start of the firmware, which happens only when that memory holds the image the board expects.
#include <algorithm>

#include "machine/board/board_device.h"
#include "machine/board/board_firmware_checksum.h"
#include "machine/board/board_protocol.h"

namespace machine {

using namespace board_protocol;

uint32_t controller_checksum(const uint8_t* memory) {
    // Fletcher-32 over the controller's 64 KiB, byte by byte: a byte missing, changed or
    // stored at another address changes it. Both sums are reduced modulo 65535 once, at the
    // end, which gives what reducing after every byte gives. Over a block, the running sum
    // adds to the high sum the low sum it started with once per byte, and each byte once for
    // itself and for every byte after it in the block: a weighted sum without a chain from
    // byte to byte, which fits 32 bits (255 x BLOCK x (BLOCK + 1) / 2).
    constexpr uint32_t BLOCK = 4096;
    uint64_t low = 0;
    uint64_t high = 0;
    for (uint32_t block = 0; block < 0x10000; block += BLOCK) {
        uint32_t sum = 0;
        uint32_t weighted = 0;
        for (uint32_t i = 0; i < BLOCK; ++i) {
            sum += memory[block + i];
            weighted += (BLOCK - i) * memory[block + i];
        }
        high += BLOCK * low + weighted;
        low += sum;
    }
    return static_cast<uint32_t>(high % 65535) << 16 | static_cast<uint32_t>(low % 65535);
}

// Reset and unlock: back to the loader, everything pending dropped. The controller's memory and
// the frame memory keep what they hold.
void BoardDevice::enter_loader() {
    regime_ = Regime::loader;
    refused_ = false;
    record_open_ = false;
    bytes_staged_ = 0;
    mailbox_ = Mailbox{};
    transfer_ = Transfer{};
    cursor_staging_ = CursorStaging::closed;
    pending_relocation_ = -1;
    direct_stage_ = 0;
    status_value_ = 0;
}

void BoardDevice::loader_write_y(uint16_t value) {
    if (value != RECORD_MARK) return;  // 400 of the unlock sequence
    record_open_ = true;
    bytes_staged_ = 0;
}

void BoardDevice::loader_write_data(uint16_t value) {
    if (x_ > 1) violation(BoardViolation::bad_parameter, REG_DATA, value);
    else staging_words_[x_] = value;
}

void BoardDevice::loader_write_byte(uint8_t value) {
    if (!record_open_) {
        violation(BoardViolation::out_of_order, REG_BYTE_DATA, value);
        return;
    }
    if (x_ >= BoardStream::RECORD_BYTES) {
        violation(BoardViolation::bad_parameter, REG_BYTE_DATA, value);
        return;
    }
    staging_[x_] = value;
    ++bytes_staged_;
}

void BoardDevice::loader_store() {
    uint16_t address = staging_words_[0];
    uint16_t count = staging_words_[1];
    if (!record_open_) violation(BoardViolation::out_of_order, REG_COMMAND, LOADER_STORE);
    else if (count != bytes_staged_ || count > 255) violation(BoardViolation::data_phase_length, REG_COMMAND, count);
    else if (address + count > 0x10000) violation(BoardViolation::bad_parameter, REG_COMMAND, address);
    else std::copy_n(staging_.begin(), count, memory_.controller() + address);
    record_open_ = false;
    become_busy();
}

void BoardDevice::loader_start() {
    become_busy();
    if (record_open_) violation(BoardViolation::out_of_order, REG_COMMAND, LOADER_START);
    // A controller memory that is not the image stays in the loader: the firmware never
    // answers, and the driver's next mailbox command finds the board busy.
    if (controller_checksum(memory_.controller()) != FIRMWARE_CHECKSUM) return;
    regime_ = Regime::firmware;
    display_ = BoardDisplayState{};
}

}  // namespace machine
