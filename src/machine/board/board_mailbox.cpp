// The firmware's mailbox: a command word, then exactly the parameter words its command takes,
// each written while the board is ready; then the command runs.
#include <algorithm>

#include "machine/board/board_device.h"
#include "machine/board/board_protocol.h"
#include "machine/port_bus.h"

namespace machine {

using namespace board_protocol;

void BoardDevice::mailbox_word(uint16_t word) {
    ++mailbox_words_;
    if (mailbox_.waiting) violation(BoardViolation::parameter_count, REG_COMMAND, word);
    auto number = static_cast<uint8_t>(word);
    auto count = static_cast<uint8_t>(word >> 8);
    uint8_t expected = PARAMETER_COUNTS[number];
    if (expected == 0) violation(BoardViolation::unknown_command, REG_COMMAND, word);
    else if (count != expected) violation(BoardViolation::parameter_count, REG_COMMAND, word);
    // A wrong command still takes the words its command word announces, and then is dropped.
    mailbox_ = Mailbox{true, number, count, 0, {}};
    become_busy();
    if (count == 0) run_command();
}

void BoardDevice::mailbox_parameter(uint16_t word) {
    if (!mailbox_.waiting) {
        violation(BoardViolation::stray_parameter, REG_PARAM, word);
        return;
    }
    ++mailbox_words_;
    if (mailbox_.received < mailbox_.parameters.size()) mailbox_.parameters[mailbox_.received] = word;
    ++mailbox_.received;
    become_busy();
    if (mailbox_.received == mailbox_.expected) run_command();
}

void BoardDevice::run_command() {
    mailbox_.waiting = false;
    uint8_t expected = PARAMETER_COUNTS[mailbox_.number];
    if (expected != 0 && mailbox_.expected == expected) execute(mailbox_.number, mailbox_.parameters.data());
}

void BoardDevice::execute(uint8_t number, const uint16_t* p) {
    if (transfer_.kind != TransferKind::none && number != TRANSFER_CONTROL)
        violation(BoardViolation::out_of_order, REG_COMMAND, number);
    auto bad = [&](bool condition) {
        if (condition) violation(BoardViolation::bad_parameter, REG_PARAM, number);
        return condition;
    };
    BoardDisplayState& d = display_;
    switch (number) {
    case RELOCATE_BOARD: relocate(p[0]); break;
    case SET_FRAME_SIZE: set_frame_size(p); break;
    case SET_DISPLAY_MODE:
        if (!bad(p[0] > 3)) d.display_mode = p[0];
        break;
    case SET_ORIGIN:
        d.origin_x = p[0];
        d.origin_y = p[1];
        break;
    case SET_ZOOM:
        if (bad(p[0] > 5 || p[1] > 5)) break;
        d.zoom_x = static_cast<uint8_t>(p[0]);
        d.zoom_y = static_cast<uint8_t>(p[1]);
        break;
    case SET_DISPLAY_RECT:
        if (!bad(p[0] > p[2] || p[1] > p[3] || p[2] >= SCREEN_WIDTH || p[3] >= SCREEN_HEIGHT))
            d.display_rect = {p[0], p[1], p[2], p[3]};
        break;
    case SET_CURSOR_POSITION:
        if (bad(p[0] >= SCREEN_WIDTH || p[1] >= SCREEN_HEIGHT)) break;
        d.cursor_x = p[0];
        d.cursor_y = p[1];
        break;
    case CURSOR_PATTERN_ACCESS: cursor_pattern_access(p[0]); break;
    case SELECT_CURSOR:
        // The header word travels with the selection as the pattern's tag; the board keeps
        // the header it was given with the pattern and does not compare the two.
        if (bad((p[0] >> 8) > 3 || (p[0] & 0xFF) > 15)) break;
        d.cursor_attribute = static_cast<uint8_t>(p[0] >> 8);
        d.cursor_slot = static_cast<uint8_t>(p[0]);
        break;
    case SET_WRITE_MODE:
        if (!bad(p[0] > 2)) d.write_mode = p[0];
        break;
    case TRANSFER_CONTROL: transfer_control(p[0]); break;
    case SET_WINDOW:
        if (!bad(p[0] > p[2] || p[1] > p[3])) d.window = {p[0], p[1], p[2], p[3]};
        break;
    case FILL_RECT: fill(p); break;
    }
}

void BoardDevice::set_frame_size(const uint16_t* p) {
    if (p[0] > 14) {
        violation(BoardViolation::bad_parameter, REG_PARAM, p[0]);
        return;
    }
    auto width = static_cast<uint16_t>((p[0] + 2) * 128);
    uint16_t most = lines_for_width(width, MEMORY_PIXELS);
    // 0xFFFF asks for as many lines as the width allows; so does any count beyond that.
    uint16_t lines = p[1] == 0 || p[1] > most ? most : p[1];
    display_.frame_width = width;
    display_.frame_lines = lines;
    status_value_ = settings.wrong_line_count ? static_cast<uint16_t>(lines - 8) : lines;
}

void BoardDevice::transfer_control(uint16_t value) {
    auto open = [&](TransferKind kind) {
        if (transfer_.kind != TransferKind::none) violation(BoardViolation::out_of_order, REG_PARAM, value);
        // Byte writes need write mode 2, pixel writes one of the other two.
        bool byte_mode = display_.write_mode == BYTE_WRITE_MODE;
        if ((kind == TransferKind::write_bytes && !byte_mode) || (kind == TransferKind::write_pixels && byte_mode))
            violation(BoardViolation::out_of_order, REG_PARAM, value);
        transfer_ = Transfer{};
        transfer_.kind = kind;
    };
    switch (value) {
    case TRANSFER_READ: open(TransferKind::read_pixels); break;
    case TRANSFER_WRITE: open(TransferKind::write_pixels); break;
    case TRANSFER_BYTE_READ: open(TransferKind::read_bytes); break;
    case TRANSFER_BYTE_WRITE: open(TransferKind::write_bytes); break;
    case TRANSFER_CLOSE: close_transfer(); break;
    default: violation(BoardViolation::bad_parameter, REG_PARAM, value);
    }
}

void BoardDevice::cursor_pattern_access(uint16_t value) {
    if (value == CURSOR_OPEN) {
        cursor_staging_ = CursorStaging::opened;
        return;
    }
    if (value != CURSOR_TAKE) {
        violation(BoardViolation::bad_parameter, REG_PARAM, value);
        return;
    }
    if (cursor_staging_ != CursorStaging::acknowledged || staging_[0] > 15) {
        violation(BoardViolation::out_of_order, REG_PARAM, value);
    } else {
        BoardCursorSlot& slot = cursor_slots_[staging_[0]];
        slot.header = static_cast<uint16_t>(staging_[2] << 8 | staging_[1]);
        std::copy_n(staging_.begin() + 16, slot.packed.size(), slot.packed.begin());
    }
    cursor_staging_ = CursorStaging::closed;
}

// RELOCATE_BOARD with a base port names the new base; RELOCATE_BOARD with the confirmation
// word then moves the board there. Each is acknowledged with 0x54 in the status.
void BoardDevice::relocate(uint16_t value) {
    uint16_t acknowledge = settings.no_relocation_acknowledge ? 0 : RELOCATE_ACKNOWLEDGE;
    if (value == RELOCATE_CONFIRM) {
        if (pending_relocation_ < 0) {
            violation(BoardViolation::out_of_order, REG_PARAM, value);
            return;
        }
        int index = pending_relocation_;
        pending_relocation_ = -1;
        status_value_ = acknowledge;
        if (bus_ != nullptr) bus_->attach(*this, index);
        return;
    }
    if ((value & 0xF0FF) != 0x00D0) {
        violation(BoardViolation::bad_parameter, REG_PARAM, value);
        return;
    }
    pending_relocation_ = static_cast<int16_t>(value >> 8);
    status_value_ = acknowledge;
}

}  // namespace machine
