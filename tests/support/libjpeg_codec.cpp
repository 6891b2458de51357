#include "support/libjpeg_codec.h"

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace test_support {

std::string encode_jpeg(const EncodeOptions& options, const std::vector<uint8_t>& pixels) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(options.width);
    cinfo.image_height = static_cast<JDIMENSION>(options.height);
    cinfo.input_components = options.components;
    cinfo.in_color_space = options.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, options.quality, options.force_baseline ? TRUE : FALSE);
    for (int c = 0; c < options.components; ++c) {
        cinfo.comp_info[c].h_samp_factor = options.h_samp[c];
        cinfo.comp_info[c].v_samp_factor = options.v_samp[c];
    }
    cinfo.restart_interval = static_cast<unsigned>(options.restart_interval);
    cinfo.optimize_coding = options.optimize_coding ? TRUE : FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = static_cast<size_t>(options.width) * static_cast<size_t>(options.components);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string out(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

ReferenceDecompressor::ReferenceDecompressor(const std::string& jpeg) {
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.do_fancy_upsampling = FALSE;
    cinfo.do_block_smoothing = FALSE;
}

ReferenceDecompressor::~ReferenceDecompressor() { jpeg_destroy_decompress(&cinfo); }

DecodedImage decode_jpeg_reference(const std::string& jpeg, ReferenceOutput output) {
    ReferenceDecompressor decompressor(jpeg);
    jpeg_decompress_struct& cinfo = decompressor.cinfo;
    if (output == ReferenceOutput::luminance) cinfo.out_color_space = JCS_GRAYSCALE;
    if (output == ReferenceOutput::ycbcr) cinfo.out_color_space = JCS_YCbCr;
    jpeg_start_decompress(&cinfo);
    DecodedImage image;
    image.width = static_cast<int>(cinfo.output_width);
    image.height = static_cast<int>(cinfo.output_height);
    image.components = cinfo.output_components;
    const size_t stride = static_cast<size_t>(image.width) * static_cast<size_t>(image.components);
    image.pixels.resize(stride * static_cast<size_t>(image.height));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image.pixels.data() + cinfo.output_scanline * stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    return image;
}

void reference_ycc_to_rgb(int y, int cb, int cr, uint8_t rgb[3]) {
    auto fix = [](double v) { return std::lround(v * 65536); };
    const long b = cb - 128, r = cr - 128, half = 1L << 15;
    const long values[3] = {y + ((fix(1.40200) * r + half) >> 16),
                            y + ((-fix(0.34414) * b - fix(0.71414) * r + half) >> 16),
                            y + ((fix(1.77200) * b + half) >> 16)};
    for (int c = 0; c < 3; ++c) rgb[c] = static_cast<uint8_t>(std::clamp(values[c], 0L, 255L));
}

DecodedImage decode_dc_picture_reference(const std::string& jpeg) {
    ReferenceDecompressor decompressor(jpeg);
    jpeg_decompress_struct& cinfo = decompressor.cinfo;
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&cinfo);
    DecodedImage image;
    image.width = static_cast<int>((cinfo.image_width + 7) / 8);
    image.height = static_cast<int>((cinfo.image_height + 7) / 8);
    image.components = cinfo.num_components == 1 ? 1 : 3;
    for (int py = 0; py < image.height; ++py) {
        for (int px = 0; px < image.width; ++px) {
            int mean[3] = {128, 128, 128};
            for (int c = 0; c < cinfo.num_components && c < 3; ++c) {
                const jpeg_component_info& component = cinfo.comp_info[c];
                const auto bx = static_cast<JDIMENSION>(px * component.h_samp_factor / cinfo.max_h_samp_factor);
                const auto by = static_cast<JDIMENSION>(py * component.v_samp_factor / cinfo.max_v_samp_factor);
                JBLOCKARRAY row = cinfo.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&cinfo), coefficients[c],
                                                                by, 1, FALSE);
                const double dc = row[0][bx][0] * component.quant_table->quantval[0];
                mean[c] = std::clamp(static_cast<int>(std::lround(dc / 8 + 128)), 0, 255);
            }
            if (image.components == 1) {
                image.pixels.push_back(static_cast<uint8_t>(mean[0]));
            } else {
                uint8_t rgb[3];
                reference_ycc_to_rgb(mean[0], mean[1], mean[2], rgb);
                image.pixels.insert(image.pixels.end(), rgb, rgb + 3);
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    return image;
}

std::vector<uint8_t> test_pattern(int width, int height, int components, unsigned seed) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * components);
    unsigned noise = seed * 2654435761u;
    size_t i = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < components; ++c) {
                noise = noise * 1103515245u + 12345u;
                double wave = 127.5 + 100.0 * std::sin((x * (c + 1) + y * (3 - c)) * 0.05 + seed);
                int edge = ((x / 24 + y / 16) % 2) ? 20 : -20;
                int value = static_cast<int>(wave) + edge + static_cast<int>((noise >> 24) % 16) - 8;
                pixels[i++] = static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
            }
        }
    }
    return pixels;
}

}  // namespace test_support
