#include "output/block_writers.h"

#include <algorithm>

#include "board/direct_pixels.h"
#include "ems/ems_line_store.h"
#include "jpeg/colour_conversion.h"
#include "services/decoder_state.h"
#include "jpeg/sample_stepper.h"
#include "output/frame_line.h"

namespace output {
namespace {

using jpeg::state;

// The board's direct pixel write placed for the current MCU: the line once per row, then each
// pixel at its frame column.
struct PixelPort {
    board::DirectPixels pixels;
    int32_t first_frame_column;  // X - screen_offset

    explicit PixelPort(int16_t X) : first_frame_column(X - state.screen_offset) {}

    void start_row(int32_t image_row) const {
        pixels.select_line(static_cast<uint16_t>(image_row % state.frame_height));
    }
    [[gnu::flatten]] void pixel(int32_t c, const uint8_t* rgb) const {
        pixels.write(static_cast<uint16_t>(first_frame_column + c), rgb);
    }
};

// The MCU's pixels of the three common cases (luminance H x V blocks, both chroma components
// one block), converted all at once by the band's converters before the first port access.
template <int H, int V>
struct ConvertedMcu {
    uint8_t rgb[8 * V][3 * 8 * H];

    explicit ConvertedMcu(jpeg::RowsConverter convert_into) {
        uint8_t* rows[8 * V];
        for (int r = 0; r < 8 * V; ++r) rows[r] = rgb[r];
        convert_into(rows, 0);
    }
    const uint8_t* pixel(int32_t c, int32_t r) const { return &rgb[r][3 * c]; }
};

int32_t rows_to_draw(int16_t y, int32_t mcu_height) {
    return std::min<int32_t>(mcu_height, state.image_height - y);
}

// The MCU cut by the picture's right edge, two luminance blocks wide: each block column draws
// its columns in pairs that share one chroma sample, so an odd count draws the decoded column
// just beyond the edge as well.
template <int V>
void draw_cut_row(const PixelPort& port, const ConvertedMcu<2, V>& mcu, int32_t columns_left, int32_t r) {
    const int32_t first = std::min<int32_t>(columns_left, 8);
    const int32_t second = columns_left > 8 ? columns_left - 8 : 0;
    for (int32_t m = 0; m < first; m += 2) {
        port.pixel(m, mcu.pixel(m, r));
        port.pixel(m + 1, mcu.pixel(m + 1, r));
    }
    for (int32_t m = 0; m < second; m += 2) {
        port.pixel(8 + m, mcu.pixel(8 + m, r));
        port.pixel(9 + m, mcu.pixel(9 + m, r));
    }
}

template <int V, jpeg::RowsConverter CONVERT>
void draw_mcu_h2(int16_t X, int16_t y) {
    const PixelPort port(X);
    const ConvertedMcu<2, V> mcu(CONVERT);
    const int32_t rows = rows_to_draw(y, 8 * V);
    const int32_t columns_left = state.image_width - X;
    for (int32_t r = 0; r < rows; ++r) {
        port.start_row(y + r);
        if (columns_left > 16) {
            for (int32_t c = 0; c < 16; ++c) port.pixel(c, mcu.pixel(c, r));
        } else {
            draw_cut_row<V>(port, mcu, columns_left, r);
        }
    }
}

template <jpeg::RowsConverter CONVERT>
void draw_mcu_h1v1(int16_t X, int16_t y) {
    const PixelPort port(X);
    const ConvertedMcu<1, 1> mcu(CONVERT);
    const int32_t rows = rows_to_draw(y, 8);
    const int32_t columns = std::min<int32_t>(8, state.image_width - X);
    for (int32_t r = 0; r < rows; ++r) {
        port.start_row(y + r);
        for (int32_t c = 0; c < columns; ++c) port.pixel(c, mcu.pixel(c, r));
    }
}

}  // namespace

BlockDrawers block_drawers(jpeg::SimdForm form) {
    return jpeg::with_simd_form(form, []<jpeg::SimdForm F>() {
        constexpr jpeg::FixedConverters convert = jpeg::FIXED_CONVERTERS<F>;
        return BlockDrawers{draw_mcu_h1v1<convert.h1v1>, draw_mcu_h2<1, convert.h2v1>, draw_mcu_h2<2, convert.h2v2>};
    });
}

void draw_mcu_general(int16_t X, int16_t y) {
    const PixelPort port(X);
    const int32_t rows = rows_to_draw(y, 8 * state.max_v_samp);
    const int32_t columns = std::min<int32_t>(8 * state.max_h_samp, state.image_width - X);
    for (int32_t r = 0; r < rows; ++r) {
        port.start_row(y + r);
        int32_t sample_row[3];
        for (int n = 0; n < 3; ++n) sample_row[n] = r * state.components[n].v_samp / state.max_v_samp;
        jpeg::SampleStepper steppers[3];
        int16_t samples[3] = {0, 0, 0};
        for (int32_t c = 0; c < columns; ++c) {
            for (int n = 0; n < 3; ++n) {
                jpeg::SampleStepper& stepper = steppers[n];
                if (stepper.step(state.components[n].h_samp, state.max_h_samp))
                    samples[n] = state.coef_blocks[n][stepper.block_column][sample_row[n] / 8]
                                                  [8 * (sample_row[n] % 8) + stepper.column];
            }
            uint8_t rgb[3];
            jpeg::store_rgb_pixel(rgb, samples[0], samples[1], samples[2]);
            port.pixel(c, rgb);
        }
    }
}

void scroll_block_band(int16_t y) {
    const int32_t rows = rows_in_band(y);
    for (int32_t i = 0; i < rows; ++i)
        if (y + i >= state.frame_height) ems::ems_save_line(static_cast<int16_t>(y + i - state.frame_height));
    if (y + rows > 400) board::set_origin(0, static_cast<int16_t>(y + rows - 400));
}

}  // namespace output
