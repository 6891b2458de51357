#include "support/core_image_decoder.h"

#include <algorithm>
#include <cstring>

#include "jpeg/bit_reader.h"
#include "jpeg/block_decoding.h"
#include "jpeg/byte_reader.h"
#include "jpeg/colour_conversion.h"
#include "services/decoder_state.h"
#include "jpeg/huffman_tables.h"
#include "jpeg/quant_tables.h"
#include "output/eighth_conversion.h"
#include "jpeg/simd_form.h"
#include "output/grey_conversion.h"
#include "support/program_session.h"

namespace test_support {
namespace {

using jpeg::state;

void read_frame_header() {
    jpeg::read_bytes(jpeg::read_segment_length());
    const uint8_t* p = state.param_buffer;
    state.image_height = static_cast<int16_t>(jpeg::get_u16(p + 1));
    state.image_width = static_cast<int16_t>(jpeg::get_u16(p + 3));
    state.component_count = p[5];
    for (int c = 0; c < state.component_count; ++c) {
        const uint8_t* q = p + 6 + 3 * c;
        state.components[c] = {q[0], static_cast<int16_t>(q[1] >> 4), static_cast<int16_t>(q[1] & 15), q[2], 0};
        state.max_h_samp = std::max(state.max_h_samp, state.components[c].h_samp);
        state.max_v_samp = std::max(state.max_v_samp, state.components[c].v_samp);
    }
}

void read_scan_header() {
    jpeg::read_bytes(jpeg::read_segment_length());
    const uint8_t* p = state.param_buffer;
    for (int c = 0; c < p[0]; ++c) {
        const uint8_t* q = p + 1 + 2 * c;
        int16_t index = 0;
        while (state.components[index].id != q[0]) ++index;
        state.scan_components[c] = {q[0], static_cast<int16_t>(q[1] >> 4), static_cast<int16_t>(q[1] & 15), index};
    }
}

using Step = void (*)();
using Convert = void (*)(int16_t);

struct Routines {
    Step decode;
    Convert convert;
};

void no_conversion(int16_t) {}

// The routines of the scans of this run's SIMD form (MIRUPIX_SIMD).
template <jpeg::SimdForm F>
Routines routines_of(CoreConversion conversion) {
    const jpeg::McuDecoders decoders = jpeg::mcu_decoders(F);
    constexpr jpeg::FixedConverters fixed = jpeg::FIXED_CONVERTERS<F>;
    if (conversion == CoreConversion::decode_only) return {decoders.full, no_conversion};
    const bool eighth = conversion == CoreConversion::eighth;
    if (state.component_count == 1)
        return eighth ? Routines{jpeg::decode_mcu_dc, output::convert_mcu_eighth_grey}
                      : Routines{decoders.full, jpeg::into_band<output::GREY_DIRECT<F>>};
    if (eighth) return {jpeg::decode_mcu_dc, output::EIGHTH_CONVERTER<F>};
    const jpeg::ComponentInfo* c = state.components;
    if (conversion == CoreConversion::monochrome) {
        const bool direct = c[0].h_samp == state.max_h_samp && c[0].v_samp == state.max_v_samp;
        return {decoders.luma, direct ? jpeg::into_band<output::GREY_DIRECT<F>> : output::convert_mcu_grey_general};
    }
    const bool chroma_1x1 = c[1].h_samp == 1 && c[1].v_samp == 1 && c[2].h_samp == 1 && c[2].v_samp == 1;
    Convert convert = jpeg::convert_mcu_general;
    if (conversion == CoreConversion::colour && chroma_1x1) {
        if (c[0].h_samp == 1 && c[0].v_samp == 1) convert = jpeg::into_band<fixed.h1v1>;
        if (c[0].h_samp == 2 && c[0].v_samp == 1) convert = jpeg::into_band<fixed.h2v1>;
        if (c[0].h_samp == 2 && c[0].v_samp == 2) convert = jpeg::into_band<fixed.h2v2>;
    }
    return {decoders.full, convert};
}

Routines pick_routines(CoreConversion conversion) {
    return jpeg::with_simd_form(jpeg::simd_form(),
                                [conversion]<jpeg::SimdForm F>() { return routines_of<F>(conversion); });
}

void decode_scan(CoreConversion conversion, bool keep_pixels, CoreDecoded& result) {
    // Layouts the frame header refuses (factors outside 1 to 4) are not decoded.
    for (int c = 0; c < state.component_count; ++c) {
        const jpeg::ComponentInfo& component = state.components[c];
        if (component.h_samp < 1 || component.h_samp > 4 || component.v_samp < 1 || component.v_samp > 4) return;
    }
    const int width = state.image_width, height = state.image_height;
    const int band_height = state.max_v_samp * 8, mcu_width = state.max_h_samp * 8;
    const bool eighth = conversion == CoreConversion::eighth;
    result.width = eighth ? (width + 7) / 8 : width;
    result.height = eighth ? (height + 7) / 8 : height;
    if (keep_pixels) result.rgb.assign(static_cast<size_t>(result.width) * result.height * 3, 0);

    const size_t row_bytes = static_cast<size_t>((width + mcu_width - 1) / mcu_width * mcu_width * 3);
    std::vector<std::vector<uint8_t>> band(band_height, std::vector<uint8_t>(row_bytes));
    for (int r = 0; r < band_height; ++r) state.band_rows[r] = band[r].data();

    const Routines routines = pick_routines(conversion);
    for (int y = 0; y < height; y += band_height) {
        for (int x = 0; x < width; x += mcu_width) {
            routines.decode();
            routines.convert(static_cast<int16_t>(x));
        }
        const int first = eighth ? y / 8 : y;
        const int rows = eighth ? state.max_v_samp : band_height;
        for (int r = 0; keep_pixels && result.width > 0 && r < rows && first + r < result.height; ++r)
            std::memcpy(&result.rgb[static_cast<size_t>(first + r) * result.width * 3], band[r].data(),
                        static_cast<size_t>(result.width) * 3);
    }
}

}  // namespace

CoreDecoded decode_with_core(const std::string& jpeg, CoreConversion conversion, int16_t info_level,
                             bool keep_pixels) {
    TestMachine machine;
    CoreDecoded result;
    {
        ProgramSession session(machine);
        session.open_input(jpeg);
        state.info_level = info_level;
        result.exit_code = session.call([&] {
            for (;;) {
                while (jpeg::read_byte() != 0xFF) {
                }
                uint8_t marker;
                do marker = jpeg::read_byte();
                while (marker == 0xFF);
                if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue;
                if (marker == 0xD9) return;  // no scan
                if (marker == 0xC4) {
                    jpeg::read_dht_segment();
                } else if (marker == 0xDB) {
                    jpeg::read_dqt_segment();
                } else if (marker == 0xC0 || marker == 0xC1) {
                    read_frame_header();
                } else if (marker == 0xDD) {
                    jpeg::read_segment_length();
                    state.restart_interval = static_cast<int16_t>(jpeg::read_u16());
                    state.restart_countdown = static_cast<int16_t>(state.restart_interval + 1);
                } else if (marker == 0xDA) {
                    read_scan_header();
                    jpeg::fill_skip_lookaheads();
                    decode_scan(conversion, keep_pixels, result);
                    const uint8_t first = jpeg::read_byte();
                    uint8_t code = first;
                    while (first == 0xFF && code == 0xFF) code = jpeg::read_byte();  // fill bytes
                    result.marker_after_scan = static_cast<uint16_t>(first << 8 | code);
                    return;
                } else {
                    jpeg::skip_bytes(jpeg::read_segment_length());
                }
            }
        });
        if (state.next_byte) result.buffer_offset = static_cast<int>(state.next_byte - state.read_buffer);
        result.bytes_left = state.bytes_left;
        result.bit_count = state.bit_count;
        result.pending_bits = state.bit_buffer & jpeg::BIT_MASK[state.bit_count & 15];
    }
    result.output = machine.output();
    return result;
}

}  // namespace test_support
