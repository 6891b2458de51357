// JPEG streams put together marker by marker, for the files that no encoder writes: every
// segment's length is computed unless it is given raw, so malformed lengths can be made.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace test_support {

struct FrameComponent {
    int id;
    int h_samp;
    int v_samp;
    int quant_id;
};

struct ScanEntry {
    int id;
    int dc_table;
    int ac_table;
};

class MarkerBuilder {
public:
    MarkerBuilder& soi();
    MarkerBuilder& eoi();
    // FFh, the code, the length field (payload size + 2) and the payload.
    MarkerBuilder& segment(uint8_t code, const std::string& payload);
    // The same with the length field as given, whatever the payload holds.
    MarkerBuilder& segment_with_length(uint8_t code, uint16_t length_field, const std::string& payload);
    MarkerBuilder& app(int n, const std::string& payload);
    MarkerBuilder& jfif_app0(int major = 1, int minor = 2);
    MarkerBuilder& com(const std::string& text);
    // One 8-bit table of 64 equal values.
    MarkerBuilder& dqt(int id, int value = 1);
    // One table of a single one-bit code for symbol 0: class 0 DC, 1 AC.
    MarkerBuilder& dht(int table_class, int id);
    // SOF0 (code C0h) or SOF1 (C1h), or any other frame code.
    MarkerBuilder& sof(uint8_t code, int height, int width, std::initializer_list<FrameComponent> components,
                       int precision = 8);
    MarkerBuilder& dri(int interval);
    MarkerBuilder& dnl(int lines);
    MarkerBuilder& sos(std::initializer_list<ScanEntry> entries);
    MarkerBuilder& raw(const std::string& bytes);

    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// Big-endian 16 bits.
std::string u16(int value);

}  // namespace test_support
