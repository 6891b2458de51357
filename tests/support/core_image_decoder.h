// A whole JPEG decoded by the program's own decoding core, for tests: the real table parsers
// and block decoders and converters, driven over the image by a small loop that stands in for
// the marker loop and the scan driver (only what the loop needs of SOF0/SOF1, DRI and SOS).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

enum class CoreConversion {
    colour,          // the colour converter of the sampling case (grey for one component)
    colour_general,  // convert_mcu_general whatever the sampling case
    monochrome,      // the luminance decoder and a grey converter
    eighth,          // decode_mcu_dc and a one-eighth converter
    decode_only,     // the full decoder and no converter: the band stays as it is
};

struct CoreDecoded {
    std::optional<int> exit_code;  // set when the program ended on the way
    std::string output;            // standard output, UTF-8
    int width = 0;                 // of the picture made: one eighth of the image in eighth mode
    int height = 0;
    std::vector<uint8_t> rgb;
    // The marker read right after the scan, where the marker loop resumes, fill bytes skipped:
    // FFD9 for a scan whose bytes were taken exactly.
    uint16_t marker_after_scan = 0;
    // Where the ByteReader and the bit reader stood when decoding ended, normally or not.
    int buffer_offset = 0;  // of next_byte in read_buffer
    int bytes_left = 0;
    int bit_count = 0;
    int pending_bits = 0;   // the unconsumed low bit_count bits of bit_buffer
};

// keep_pixels false: the picture is decoded and converted band by band but not kept (rgb stays
// empty), for timing the core alone.
CoreDecoded decode_with_core(const std::string& jpeg, CoreConversion conversion = CoreConversion::colour,
                             int16_t info_level = 0, bool keep_pixels = true);

}  // namespace test_support
