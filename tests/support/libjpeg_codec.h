// libjpeg-turbo as fixture maker and as oracle: JPEGs encoded at test time, and the reference
// decoding (accurate integer IDCT, no fancy upsampling) to compare with.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace test_support {

struct EncodeOptions {
    int width = 16;
    int height = 16;
    int components = 3;             // 1 grey, 3 YCbCr
    int h_samp[3] = {2, 1, 1};
    int v_samp[3] = {2, 1, 1};
    int quality = 90;               // below about 25 with force_baseline off: 16-bit tables, SOF1
    bool force_baseline = true;
    int restart_interval = 0;       // in MCUs
    bool optimize_coding = false;
};

// pixels: width x height x components bytes (RGB or grey).
std::string encode_jpeg(const EncodeOptions& options, const std::vector<uint8_t>& pixels);

// libjpeg-turbo's decoder opened on a JPEG in memory with its header read, set to the reference
// decoding: accurate integer IDCT, no fancy upsampling, no block smoothing.
struct ReferenceDecompressor {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    explicit ReferenceDecompressor(const std::string& jpeg);
    ~ReferenceDecompressor();
    ReferenceDecompressor(const ReferenceDecompressor&) = delete;
    ReferenceDecompressor& operator=(const ReferenceDecompressor&) = delete;
};

struct DecodedImage {
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<uint8_t> pixels;  // RGB, or grey for one component
};

enum class ReferenceOutput { rgb, luminance, ycbcr };

DecodedImage decode_jpeg_reference(const std::string& jpeg, ReferenceOutput output = ReferenceOutput::rgb);

// The one-eighth picture of the DC terms: libjpeg-turbo's entropy decoding and dequantisation,
// each block's mean sample rounded, repeated to the luminance grid (nearest neighbour) and
// converted to RGB as libjpeg-turbo converts. One byte per pixel for a grey image.
DecodedImage decode_dc_picture_reference(const std::string& jpeg);

// libjpeg-turbo's YCbCr to RGB conversion of one pixel.
void reference_ycc_to_rgb(int y, int cb, int cr, uint8_t rgb[3]);

// A smooth colourful picture with some edges, the same for the same arguments.
std::vector<uint8_t> test_pattern(int width, int height, int components, unsigned seed = 1);

}  // namespace test_support
