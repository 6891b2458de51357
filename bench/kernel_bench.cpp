// The decoding kernels of MIRUPIX on one photo, each next to the matching work of libjpeg-turbo
// (accurate integer IDCT, no fancy upsampling) on the same photo, in the same run:
//   core/huffman      every code of the scan read, DC terms kept  | peer/huffman: jpeg_read_coefficients
//   core/blocks       ... and every block dequantised and IDCT'd  | peer/blocks:  raw data out (no upsampling, no colour)
//   core/whole        ... and converted to RGB band by band       | peer/whole:   RGB scanlines
//   core/idct         every block dequantised and IDCT'd alone    | (bench/run: peer/blocks - peer/huffman)
//   core/colour       the colour converter of every MCU alone     | (bench/run: peer/whole - peer/blocks)
//   core/grey         the grey converter of every block alone     | (bench/run: peer/grey_rgb - peer/grey_raw,
//                                                                     libjpeg-turbo's grey to RGB of a grey copy)
// The photo: MIRUPIX_BENCH_FILE.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <jpeglib.h>

#include <array>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "jpeg/colour_conversion.h"
#include "services/decoder_state.h"
#include "jpeg/inverse_dct.h"
#include "jpeg/zigzag.h"
#include "output/grey_conversion.h"
#include "support/core_image_decoder.h"
#include "support/libjpeg_codec.h"
#include "support/test_machine.h"

namespace {

using test_support::CoreConversion;

struct Photo {
    std::string jpeg;
    std::string grey_jpeg;  // the same picture as a one-component file
    int width = 0, height = 0;
    int h_samp = 1, v_samp = 1;
    // Every block's quantised coefficients and every component's quantisers (x16), both
    // transposed, as block decoding hands them to the inverse DCT.
    struct ComponentBlocks {
        std::array<int16_t, 64> quantisers;
        std::vector<std::array<int16_t, 64>> coefficients;
    };
    std::vector<ComponentBlocks> components;
};

// Scanlines of the given colour space, dropped.
void peer_scanlines(const std::string& jpeg, J_COLOR_SPACE space, std::vector<uint8_t>* keep = nullptr) {
    test_support::ReferenceDecompressor d(jpeg);
    d.cinfo.out_color_space = space;
    jpeg_start_decompress(&d.cinfo);
    const size_t stride = static_cast<size_t>(d.cinfo.output_width) * d.cinfo.output_components;
    std::vector<uint8_t> row(stride);
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        JSAMPROW p = row.data();
        jpeg_read_scanlines(&d.cinfo, &p, 1);
        if (keep) keep->insert(keep->end(), row.begin(), row.end());
    }
    jpeg_finish_decompress(&d.cinfo);
}

// Every component's samples at its own resolution, without upsampling or colour conversion.
void peer_raw(const std::string& jpeg) {
    test_support::ReferenceDecompressor d(jpeg);
    d.cinfo.raw_data_out = TRUE;
    jpeg_start_decompress(&d.cinfo);
    const int rows = d.cinfo.max_v_samp_factor * DCTSIZE;
    std::vector<std::vector<std::vector<uint8_t>>> planes(d.cinfo.num_components);
    std::vector<std::vector<JSAMPROW>> pointers(d.cinfo.num_components);
    std::vector<JSAMPARRAY> arrays(d.cinfo.num_components);
    for (int c = 0; c < d.cinfo.num_components; ++c) {
        const jpeg_component_info& component = d.cinfo.comp_info[c];
        const int component_rows = component.v_samp_factor * DCTSIZE;
        planes[c].assign(component_rows, std::vector<uint8_t>(component.width_in_blocks * DCTSIZE));
        for (auto& row : planes[c]) pointers[c].push_back(row.data());
        arrays[c] = pointers[c].data();
    }
    while (d.cinfo.output_scanline < d.cinfo.output_height)
        jpeg_read_raw_data(&d.cinfo, arrays.data(), static_cast<JDIMENSION>(rows));
    jpeg_finish_decompress(&d.cinfo);
}

void peer_coefficients(const std::string& jpeg) {
    test_support::ReferenceDecompressor d(jpeg);
    jpeg_read_coefficients(&d.cinfo);
    jpeg_finish_decompress(&d.cinfo);
}

Photo load_photo() {
    const char* path = std::getenv("MIRUPIX_BENCH_FILE");
    if (!path) throw std::runtime_error("set MIRUPIX_BENCH_FILE to a JPEG file");
    Photo photo;
    photo.jpeg = test_support::read_file(path);
    test_support::ReferenceDecompressor d(photo.jpeg);
    photo.width = static_cast<int>(d.cinfo.image_width);
    photo.height = static_cast<int>(d.cinfo.image_height);
    photo.h_samp = d.cinfo.comp_info[0].h_samp_factor;
    photo.v_samp = d.cinfo.comp_info[0].v_samp_factor;
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(&d.cinfo);
    for (int c = 0; c < d.cinfo.num_components; ++c) {
        const jpeg_component_info& component = d.cinfo.comp_info[c];
        Photo::ComponentBlocks& blocks = photo.components.emplace_back();
        for (int k = 0; k < 64; ++k)
            blocks.quantisers[jpeg::transposed_index(k)] = static_cast<int16_t>(component.quant_table->quantval[k] * 16);
        for (JDIMENSION row = 0; row < component.height_in_blocks; ++row) {
            JBLOCKARRAY line =
                d.cinfo.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&d.cinfo), arrays[c], row, 1, FALSE);
            for (JDIMENSION column = 0; column < component.width_in_blocks; ++column) {
                std::array<int16_t, 64>& block = blocks.coefficients.emplace_back();
                for (int k = 0; k < 64; ++k) block[jpeg::transposed_index(k)] = line[0][column][k];
            }
        }
    }
    jpeg_finish_decompress(&d.cinfo);
    std::vector<uint8_t> grey;
    peer_scanlines(photo.jpeg, JCS_GRAYSCALE, &grey);
    test_support::EncodeOptions grey_options;
    grey_options.width = photo.width;
    grey_options.height = photo.height;
    grey_options.components = 1;
    grey_options.h_samp[0] = grey_options.v_samp[0] = 1;
    photo.grey_jpeg = test_support::encode_jpeg(grey_options, grey);
    return photo;
}

const Photo& photo() {
    static const Photo loaded = load_photo();
    return loaded;
}

void core_decoding(benchmark::State& s, CoreConversion conversion) {
    for (auto _ : s) {
        const auto decoded = test_support::decode_with_core(photo().jpeg, conversion, 0, false);
        if (decoded.exit_code) s.SkipWithError("the core ended the program");
    }
}

void core_huffman(benchmark::State& s) { core_decoding(s, CoreConversion::eighth); }
void core_blocks(benchmark::State& s) { core_decoding(s, CoreConversion::decode_only); }
void core_whole(benchmark::State& s) { core_decoding(s, CoreConversion::colour); }

// Two blocks at a time, as block decoding hands them over, into samples that stay in the cache
// as the MCU's blocks do.
void core_idct(benchmark::State& s) {
    alignas(32) int16_t samples[2][64];
    const jpeg::InverseDct transform =
        jpeg::with_simd_form(jpeg::simd_form(), []<jpeg::SimdForm F>() { return jpeg::INVERSE_DCT<F>; });
    for (auto _ : s) {
        for (const Photo::ComponentBlocks& component : photo().components) {
            const std::vector<std::array<int16_t, 64>>& blocks = component.coefficients;
            const int16_t* q = component.quantisers.data();
            size_t b = 0;
            for (; b + 1 < blocks.size(); b += 2)
                transform.two(blocks[b].data(), q, samples[0], blocks[b + 1].data(), q, samples[1]);
            if (b < blocks.size()) transform.one(blocks[b].data(), q, samples[0]);
            benchmark::DoNotOptimize(samples);
        }
    }
}

// Band rows as wide as the photo, blocks of realistic samples; one converter call per MCU.
void convert_all(benchmark::State& s, int h, int v, jpeg::RowsConverter convert) {
    std::vector<std::vector<uint8_t>> rows(8 * v, std::vector<uint8_t>(3 * (photo().width + 32)));
    for (int r = 0; r < 8 * v; ++r) jpeg::state.band_rows[r] = rows[r].data();
    jpeg::state.max_h_samp = static_cast<int16_t>(h);
    jpeg::state.max_v_samp = static_cast<int16_t>(v);
    jpeg::state.components[0].h_samp = static_cast<int16_t>(h);
    jpeg::state.components[0].v_samp = static_cast<int16_t>(v);
    for (int c = 1; c < 3; ++c) jpeg::state.components[c].h_samp = jpeg::state.components[c].v_samp = 1;
    std::mt19937 random(1);
    std::uniform_int_distribution<int> sample(-2300, 2300);
    for (auto& slot : jpeg::state.coef_blocks)
        for (auto& column : slot)
            for (auto& block : column)
                for (int16_t& e : block) e = static_cast<int16_t>(sample(random));
    const int mcu_width = 8 * h, bands = (photo().height + 8 * v - 1) / (8 * v);
    for (auto _ : s) {
        for (int band = 0; band < bands; ++band)
            for (int x = 0; x < photo().width; x += mcu_width) convert(jpeg::state.band_rows, static_cast<int16_t>(x));
        benchmark::DoNotOptimize(rows[0].data());
    }
}

void core_colour(benchmark::State& s) {
    const int h = photo().h_samp, v = photo().v_samp;
    const jpeg::FixedConverters fixed =
        jpeg::with_simd_form(jpeg::simd_form(), []<jpeg::SimdForm F>() { return jpeg::FIXED_CONVERTERS<F>; });
    jpeg::RowsConverter convert = jpeg::convert_mcu_general_into;
    if (h == 1 && v == 1) convert = fixed.h1v1;
    if (h == 2 && v == 1) convert = fixed.h2v1;
    if (h == 2 && v == 2) convert = fixed.h2v2;
    convert_all(s, h, v, convert);
}

void core_grey(benchmark::State& s) {
    convert_all(s, 1, 1, jpeg::with_simd_form(jpeg::simd_form(), []<jpeg::SimdForm F>() { return output::GREY_DIRECT<F>; }));
}

void peer_huffman(benchmark::State& s) {
    for (auto _ : s) peer_coefficients(photo().jpeg);
}
void peer_blocks(benchmark::State& s) {
    for (auto _ : s) peer_raw(photo().jpeg);
}
void peer_whole(benchmark::State& s) {
    for (auto _ : s) peer_scanlines(photo().jpeg, JCS_RGB);
}
void peer_grey_raw(benchmark::State& s) {
    for (auto _ : s) peer_scanlines(photo().grey_jpeg, JCS_GRAYSCALE);
}
void peer_grey_rgb(benchmark::State& s) {
    for (auto _ : s) peer_scanlines(photo().grey_jpeg, JCS_RGB);
}

}  // namespace

BENCHMARK(core_huffman)->Name("core/huffman")->Unit(benchmark::kMillisecond);
BENCHMARK(peer_huffman)->Name("peer/huffman")->Unit(benchmark::kMillisecond);
BENCHMARK(core_blocks)->Name("core/blocks")->Unit(benchmark::kMillisecond);
BENCHMARK(peer_blocks)->Name("peer/blocks")->Unit(benchmark::kMillisecond);
BENCHMARK(core_whole)->Name("core/whole")->Unit(benchmark::kMillisecond);
BENCHMARK(peer_whole)->Name("peer/whole")->Unit(benchmark::kMillisecond);
BENCHMARK(core_idct)->Name("core/idct")->Unit(benchmark::kMillisecond);
BENCHMARK(core_colour)->Name("core/colour")->Unit(benchmark::kMillisecond);
BENCHMARK(core_grey)->Name("core/grey")->Unit(benchmark::kMillisecond);
BENCHMARK(peer_grey_raw)->Name("peer/grey_raw")->Unit(benchmark::kMillisecond);
BENCHMARK(peer_grey_rgb)->Name("peer/grey_rgb")->Unit(benchmark::kMillisecond);
