#include "file_decoding/scan_driver.h"

#include <algorithm>
#include <cstring>

#include "services/exit_codes.h"
#include "services/way_out.h"
#include "output/display_setup.h"
#include "jpeg/block_decoding.h"
#include "jpeg/colour_conversion.h"
#include "services/decoder_state.h"
#include "jpeg/huffman_tables.h"
#include "jpeg/simd_form.h"
#include "output/band_writers.h"
#include "output/block_writers.h"
#include "output/eighth_conversion.h"
#include "output/grey_conversion.h"
#include "output/half_conversion.h"
#include "services/output_mode.h"
#include "platform/platform.h"

namespace jpeg {
namespace {

// What runs for each MCU and each band of one scan, chosen once before the loops, all of one
// SIMD form (jpeg/simd_form.h).
struct ScanRoutines {
    void (*decode)();
    McuRun run;                               // decode and convert over MCUs, where they convert; or none
    void (*convert)(int16_t X);               // into the band; none in block mode
    void (*draw)(int16_t X, int16_t y);       // straight into the frame; block mode only
    void (*write_band)(int16_t y);            // none in block mode
    bool flush_fit;
};

// What the layout of one scan offers the output modes: its decoders and converters for each way
// a mode draws, of one SIMD form. A run decodes two MCUs at a time where the layout has one.
struct LayoutRoutines {
    void (*decode)();                    // every component's blocks
    McuRun run;
    void (*convert)(int16_t X);          // full size
    void (*convert_half)(int16_t X);
    void (*draw)(int16_t X, int16_t y);  // MCUs straight into the frame; none where they are drawn as full size
    void (*decode_luma)();               // the first component's blocks alone
    McuRun luma_run;
    void (*convert_grey)(int16_t X);     // the first component as grey pixels
    void (*convert_eighth)(int16_t X);   // one pixel for each block's DC term (decode_mcu_dc)
};

// The sampling case of a three-component frame: luminance 1x1, 2x1 or 2x2 with both chroma
// components 1x1 get their own routines, anything else the general ones; where every component
// is 1x1, two MCUs are decoded at a time by the run.
struct SamplingCase {
    void (*decode)();
    McuRun run;
    void (*convert)(int16_t X);
    void (*convert_half)(int16_t X);
    void (*draw)(int16_t X, int16_t y);
    bool in_pairs;
};

template <SimdForm F>
SamplingCase sampling_case() {
    constexpr FixedConverters fixed = FIXED_CONVERTERS<F>;
    const output::HalfConverters half = output::half_converters(F);
    const output::BlockDrawers draw = output::block_drawers(F);
    const McuDecoders decoders = mcu_decoders(F);
    switch (three_component_layout()) {
    case ThreeComponentLayout::h1v1:
        return {decoders.full, decoders.pair_run, into_band<fixed.h1v1>, half.h1v1, draw.h1v1, true};
    case ThreeComponentLayout::h2v1:
        return {decoders.h2v1, decoders.h2v1_run, into_band<fixed.h2v1>, half.h2v1, draw.h2v1, false};
    case ThreeComponentLayout::h2v2:
        return {decoders.h2v2, decoders.h2v2_run, into_band<fixed.h2v2>, half.h2v2, draw.h2v2, false};
    case ThreeComponentLayout::other:
        break;
    }
    return {decoders.full, decoders.full_run, convert_mcu_general, half.general, output::draw_mcu_general, false};
}

template <SimdForm F>
LayoutRoutines interleaved_routines() {
    const SamplingCase sampling = sampling_case<F>();
    const McuDecoders decoders = mcu_decoders(F);
    const ComponentInfo& luma = state.components[state.scan_components[0].comp_index];
    const bool direct = luma.h_samp == state.max_h_samp && luma.v_samp == state.max_v_samp;
    return {sampling.decode,
            sampling.run,
            sampling.convert,
            sampling.convert_half,
            sampling.draw,
            decoders.luma,
            sampling.in_pairs ? decoders.luma_pair_run : nullptr,
            direct ? into_band<output::GREY_DIRECT<F>> : output::convert_mcu_grey_general,
            output::EIGHTH_CONVERTER<F>};
}

// A greyscale image is drawn as grey in every mode, block mode like full size. The component
// the decoders read is 1 x 1 for the scan, so a pair reads what two full decodes read.
template <SimdForm F>
LayoutRoutines single_component_routines() {
    const McuDecoders decoders = mcu_decoders(F);
    void (*const grey)(int16_t) = into_band<output::GREY_DIRECT<F>>;
    return {decoders.full, decoders.grey_pair_run, grey, output::half_converters(F).grey, nullptr,
            decoders.full, decoders.grey_pair_run, grey, output::convert_mcu_eighth_grey};
}

[[noreturn]] void refuse_mode() { app::fail(app::EXIT_BOARD_OR_IMAGE, "その機能は未サポートです。\n"); }

// The one choice by output mode of what runs: the routines of the layout that the mode draws
// with, and its band writer.
ScanRoutines mode_routines(const LayoutRoutines& layout) {
    const ScanRoutines full_size{layout.decode, layout.run, layout.convert, nullptr, output::write_band_full, false};
    switch (state.output_mode) {
    case output::MODE_COLOUR:
        return full_size;
    case output::MODE_MONOCHROME:
        return {layout.decode_luma, layout.luma_run, layout.convert_grey, nullptr, output::write_band_full, false};
    case output::MODE_HALF:
        return {layout.decode, layout.run, layout.convert_half, nullptr, output::write_band_half, false};
    case output::MODE_BLOCK:
        if (layout.draw == nullptr) return full_size;
        return {layout.decode, nullptr, nullptr, layout.draw, nullptr, false};
    case output::MODE_FIT_WIDTH:
    case output::MODE_FIT_SCREEN:
        return {layout.decode, layout.run, layout.convert, nullptr, output::write_band_fit, true};
    case output::MODE_EIGHTH:
        return {decode_mcu_dc, nullptr, layout.convert_eighth, nullptr, output::write_band_eighth, false};
    default:
        refuse_mode();
    }
}

// Each row is one far-heap block of the image width rounded up to whole MCUs. Counted in 32
// bits: past 21,845 pixels a row is over 64 KiB, and it is allocated at its full size. A row is
// cleared once here: where a scan names a component twice, the MCU is larger than what its
// converter fills, and what the heap held before must not reach the frame.
void allocate_band_rows() {
    const int32_t mcu_width = 8 * state.max_h_samp;
    const uint32_t row_bytes = static_cast<uint32_t>((state.image_width + mcu_width - 1) / mcu_width * mcu_width * 3);
    for (int32_t r = 0; r < 8 * state.max_v_samp; ++r) {
        state.band_rows[r] = static_cast<uint8_t*>(platform::far_alloc(row_bytes));
        if (state.band_rows[r] == nullptr) app::fail(app::EXIT_BOARD_OR_IMAGE, "メモリーが足りません。\n");
        std::memset(state.band_rows[r], 0, row_bytes);
    }
}

void free_band_rows() {
    for (int32_t r = 0; r < 8 * state.max_v_samp; ++r) platform::far_free(state.band_rows[r]);
}

// The image columns of the MCUs whose pixels reach the frame: the columns the band writer
// sends, or in block mode, where only MCUs wholly inside the frame's width are drawn (the set-up
// puts screen_offset on an MCU's edge there), those MCUs' columns.
output::ColumnSpan shown_columns(const ScanRoutines& routines, int32_t mcu_width) {
    if (routines.draw != nullptr)
        return {state.screen_offset, (state.screen_offset + state.frame_width) / mcu_width * mcu_width};
    return output::columns_sent();
}

// Image columns and rows are counted in 32 bits: the header admits 32,767, and the next MCU
// or band past it would wrap a 16-bit counter. An MCU wholly outside the columns shown is only
// read (skip_mcus): no inverse DCT, no conversion; its band columns are never sent. Each band
// runs over three stretches of MCUs, those before the columns shown, those with any of them,
// and those after.
void run_bands(const ScanRoutines& routines) {
    const int32_t band_height = 8 * state.max_v_samp;
    const int32_t mcu_width = 8 * state.max_h_samp;
    const output::ColumnSpan shown = shown_columns(routines, mcu_width);
    const int32_t first_shown = shown.begin / mcu_width * mcu_width;
    const int32_t past_shown = std::min<int32_t>(shown.end, state.image_width);
    // Codes are read and dropped in the modes that decode less than every block, and in the MCUs
    // outside the columns shown.
    const output::OutputMode& mode = output::output_mode(state.output_mode);
    if (mode.dc_terms_only || mode.drops_colour || first_shown > 0 || past_shown < state.image_width)
        fill_skip_lookaheads();
    for (int32_t y = 0; y < state.image_height; y += band_height) {
        const auto band_y = static_cast<int16_t>(y);
        // MS-DOS notices a pending break here.
        platform::console_input_ready();
        if (routines.draw != nullptr && y + band_height > 400)
            output::scroll_block_band(band_y);
        else if (y == 192)
            app::switch_text_display_off();
        int32_t X = std::max<int32_t>(first_shown, 0);
        skip_mcus(X / mcu_width);
        if (routines.run != nullptr && X < past_shown) X = routines.run(X, past_shown, mcu_width, routines.convert);
        for (; X < past_shown; X += mcu_width) {
            routines.decode();
            if (routines.convert != nullptr)
                routines.convert(static_cast<int16_t>(X));
            else
                routines.draw(static_cast<int16_t>(X), band_y);
        }
        skip_mcus((state.image_width - X + mcu_width - 1) / mcu_width);
        if (routines.write_band != nullptr) routines.write_band(band_y);
    }
    if (routines.flush_fit && state.multi_image == 0) output::flush_fit();
}

// The set-up runs for the first image of a file; also when none has run yet in this run (a
// multi-image file whose first image had no scan), as the writers need a frame to draw into.
void set_up_display_once() {
    if (state.image_top == 0 || state.frame_height == 0) board::setup_display();
}

}  // namespace

void decode_interleaved_scan() {
    if (state.component_count != 3) app::fail(app::EXIT_BOARD_OR_IMAGE, "色空間が未知なので表示できません。\n");
    allocate_band_rows();
    set_up_display_once();
    run_bands(with_simd_form(simd_form(), []<SimdForm F>() { return mode_routines(interleaved_routines<F>()); }));
    free_band_rows();
}

// A single component whose factors are above 1 is read in the block order of ITU-T T.81, one
// block per MCU row by row across the image, as encoders write it: for the scan the component
// and the frame count as 1 x 1.
void decode_single_component_scan() {
    if (state.component_count != 1) app::fail(app::EXIT_BOARD_OR_IMAGE, "Non-interleave はサポートしていません。\n");
    // The component made 1 x 1 is the one the decoders read: the one scan component 0 names,
    // which a scan naming no component leaves as the previous scan had it.
    ComponentInfo& component = state.components[state.scan_components[0].comp_index];
    const int16_t h_samp = component.h_samp, v_samp = component.v_samp;
    const int16_t max_h_samp = state.max_h_samp, max_v_samp = state.max_v_samp;
    component.h_samp = component.v_samp = state.max_h_samp = state.max_v_samp = 1;
    allocate_band_rows();
    set_up_display_once();
    run_bands(with_simd_form(simd_form(), []<SimdForm F>() { return mode_routines(single_component_routines<F>()); }));
    free_band_rows();
    component.h_samp = h_samp;
    component.v_samp = v_samp;
    state.max_h_samp = max_h_samp;
    state.max_v_samp = max_v_samp;
}

}  // namespace jpeg
