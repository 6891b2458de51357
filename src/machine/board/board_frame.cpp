// Frame memory and the ways pixels reach it: the rectangle transfers in their three pixel
// formats, the direct pixel write and the fill. Writes are clipped to the window and the frame;
// reads outside the frame give black.
#include <algorithm>

#include "machine/board/board_device.h"
#include "machine/board/board_protocol.h"

namespace machine {

using namespace board_protocol;

namespace {

constexpr std::array<uint8_t, 3> OUTSIDE_FRAME{};

// The byte plane's value of a pixel; a grey pixel gives its own level back.
uint8_t byte_plane_level(const uint8_t* pixel) {
    return static_cast<uint8_t>((77 * pixel[0] + 150 * pixel[1] + 29 * pixel[2]) >> 8);
}

}  // namespace

void BoardDevice::put_pixel(uint32_t x, uint32_t y, uint8_t r, uint8_t g, uint8_t b) {
    const auto& w = display_.window;
    if (x < w[0] || x > w[2] || y < w[1] || y > w[3] || x >= display_.frame_width || y >= display_.frame_lines)
        return;
    uint8_t* pixel = memory_.frame_to_write() + (y * display_.frame_width + x) * 3;
    pixel[0] = r;
    pixel[1] = g;
    pixel[2] = b;
}

const uint8_t* BoardDevice::pixel_at(uint32_t x, uint32_t y) const {
    if (x >= display_.frame_width || y >= display_.frame_lines) return OUTSIDE_FRAME.data();
    return memory_.frame() + (y * display_.frame_width + x) * 3;
}

void BoardDevice::start_row() {
    Transfer& t = transfer_;
    bool next_byte_row = t.kind == TransferKind::read_bytes && !t.row_open;
    if (t.kind == TransferKind::none || (t.latched && !next_byte_row)) {
        violation(BoardViolation::out_of_order, REG_START, 1);
        return;
    }
    if (!t.latched) {
        t.latched = true;
        t.x = x_;
        t.y = y_;
        t.width = width_;
    }
    t.row_open = true;
    become_busy();
    if (t.kind == TransferKind::read_bytes && t.width == 0) {
        t.row_open = false;
        status_value_ = BYTE_ROW_DELIVERED;
    }
}

void BoardDevice::close_transfer() {
    const Transfer& t = transfer_;
    if (t.kind == TransferKind::none) {
        violation(BoardViolation::out_of_order, REG_PARAM, TRANSFER_CLOSE);
        return;
    }
    if (t.column != 0 || t.second_half || (t.kind == TransferKind::read_bytes && t.row_open))
        violation(BoardViolation::data_phase_length, REG_PARAM, t.column);
    transfer_ = Transfer{};
}

bool BoardDevice::data_phase_ready(uint8_t offset, uint16_t value, TransferKind kind) {
    const Transfer& t = transfer_;
    if (regime_ == Regime::loader) violation(BoardViolation::wrong_regime, offset, value);
    else if (t.kind != kind || !t.row_open) violation(BoardViolation::out_of_order, offset, value);
    else if (busy()) violation(BoardViolation::access_while_busy, offset, value);
    else if (t.column >= t.width) violation(BoardViolation::data_phase_length, offset, value);
    else return true;
    return false;
}

// The pixel size of a word transfer shows in the second access of each pixel: a byte for
// three bytes per pixel, a word for four. One transfer keeps one size.
bool BoardDevice::pixel_size_is(PixelSize wanted) {
    if (transfer_.size == PixelSize::undecided) transfer_.size = wanted;
    return transfer_.size == wanted;
}

void BoardDevice::pixel_done() {
    Transfer& t = transfer_;
    if (t.kind == TransferKind::write_pixels || t.kind == TransferKind::write_bytes)
        put_pixel(uint32_t{t.x} + t.column, uint32_t{t.y} + t.row, t.pixel[0], t.pixel[1], t.pixel[2]);
    t.second_half = false;
    if (++t.column < t.width) return;
    t.column = 0;
    ++t.row;
    become_busy();
    if (t.kind == TransferKind::read_bytes) {
        t.row_open = false;
        status_value_ = BYTE_ROW_DELIVERED;
    }
}

void BoardDevice::data_write16(uint16_t value) {
    if (!data_phase_ready(REG_DATA, value, TransferKind::write_pixels)) return;
    Transfer& t = transfer_;
    if (!t.second_half) {
        t.pixel = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), 0};
        t.second_half = true;
    } else if (pixel_size_is(PixelSize::bytes4)) {
        t.pixel[2] = static_cast<uint8_t>(value);  // the fourth byte is not kept
        pixel_done();
    } else {
        violation(BoardViolation::out_of_order, REG_DATA, value);
    }
}

void BoardDevice::data_write8(uint8_t value) {
    if (!data_phase_ready(REG_DATA, value, TransferKind::write_pixels)) return;
    if (!transfer_.second_half || !pixel_size_is(PixelSize::bytes3)) {
        violation(BoardViolation::out_of_order, REG_DATA, value);
        return;
    }
    transfer_.pixel[2] = value;
    pixel_done();
}

uint16_t BoardDevice::data_read16() {
    if (!data_phase_ready(REG_DATA, 0, TransferKind::read_pixels)) return 0xFFFF;
    Transfer& t = transfer_;
    if (!t.second_half) {
        const uint8_t* pixel = pixel_at(uint32_t{t.x} + t.column, uint32_t{t.y} + t.row);
        std::copy_n(pixel, 3, t.pixel.begin());
        t.second_half = true;
        return static_cast<uint16_t>(pixel[0] | pixel[1] << 8);
    }
    if (!pixel_size_is(PixelSize::bytes4)) {
        violation(BoardViolation::out_of_order, REG_DATA, 0);
        return 0xFFFF;
    }
    uint16_t blue = t.pixel[2];
    pixel_done();
    return blue;
}

uint8_t BoardDevice::data_read8() {
    if (!data_phase_ready(REG_DATA, 0, TransferKind::read_pixels)) return 0xFF;
    if (!transfer_.second_half || !pixel_size_is(PixelSize::bytes3)) {
        violation(BoardViolation::out_of_order, REG_DATA, 0);
        return 0xFF;
    }
    uint8_t blue = transfer_.pixel[2];
    pixel_done();
    return blue;
}

void BoardDevice::byte_data_write(uint8_t value) {
    if (cursor_staging_ == CursorStaging::acknowledged) {
        if (x_ < staging_.size()) staging_[x_] = value;
        else violation(BoardViolation::bad_parameter, REG_X, x_);
        return;
    }
    if (cursor_staging_ == CursorStaging::opened) {
        violation(BoardViolation::out_of_order, REG_BYTE_DATA, value);
        return;
    }
    if (!data_phase_ready(REG_BYTE_DATA, value, TransferKind::write_bytes)) return;
    transfer_.pixel = {value, value, value};
    pixel_done();
}

uint8_t BoardDevice::byte_data_read() {
    if (!data_phase_ready(REG_BYTE_DATA, 0, TransferKind::read_bytes)) return 0xFF;
    const Transfer& t = transfer_;
    uint8_t level = byte_plane_level(pixel_at(uint32_t{t.x} + t.column, uint32_t{t.y} + t.row));
    pixel_done();
    return level;
}

// Red, green, blue at REG_DATA, REG_DATA_G, REG_DATA_B in that order; the blue byte stores
// the pixel at the column and line last written.
void BoardDevice::direct_pixel_byte(uint8_t offset, uint8_t value) {
    uint8_t stage = direct_stage_;
    direct_stage_ = 0;
    if (offset - REG_DATA != stage || display_.write_mode == BYTE_WRITE_MODE) {
        violation(BoardViolation::out_of_order, offset, value);
        return;
    }
    if (stage < 2) {
        direct_rg_[stage] = value;
        direct_stage_ = static_cast<uint8_t>(stage + 1);
        return;
    }
    put_pixel(x_, y_, direct_rg_[0], direct_rg_[1], value);
}

// FILL_RECT x0, y0, x1, y1, red, green, blue. The board stays busy a little longer for a
// large fill.
void BoardDevice::fill(const uint16_t* p) {
    if (p[0] > p[2] || p[1] > p[3] || p[4] > 255 || p[5] > 255 || p[6] > 255) {
        violation(BoardViolation::bad_parameter, REG_PARAM, FILL_RECT);
        return;
    }
    const auto& w = display_.window;
    uint32_t x0 = std::max(p[0], w[0]);
    uint32_t y0 = std::max(p[1], w[1]);
    uint32_t x1 = std::min<uint32_t>({p[2], w[2], display_.frame_width - 1u});
    uint32_t y1 = std::min<uint32_t>({p[3], w[3], display_.frame_lines - 1u});
    if (x0 > x1 || y0 > y1) return;
    become_busy(BUSY_READS + (x1 - x0 + 1) * (y1 - y0 + 1) / 16384);
    std::array<uint8_t, 3> colour{static_cast<uint8_t>(p[4]), static_cast<uint8_t>(p[5]), static_cast<uint8_t>(p[6])};
    // Black on a frame never written is what it holds already; leaving it untouched spares the
    // host's pages until something is drawn.
    if (colour == std::array<uint8_t, 3>{} && memory_.frame_untouched()) return;
    uint8_t* frame = memory_.frame_to_write();
    for (uint32_t y = y0; y <= y1; ++y) {
        uint8_t* pixel = frame + (y * display_.frame_width + x0) * 3;
        for (uint32_t x = x0; x <= x1; ++x, pixel += 3) std::copy(colour.begin(), colour.end(), pixel);
    }
}

}  // namespace machine
