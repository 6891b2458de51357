#include "support/marker_builder.h"

namespace test_support {

std::string u16(int value) {
    return {static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

MarkerBuilder& MarkerBuilder::soi() { return raw("\xFF\xD8"); }

MarkerBuilder& MarkerBuilder::eoi() { return raw("\xFF\xD9"); }

MarkerBuilder& MarkerBuilder::segment(uint8_t code, const std::string& payload) {
    return segment_with_length(code, static_cast<uint16_t>(payload.size() + 2), payload);
}

MarkerBuilder& MarkerBuilder::segment_with_length(uint8_t code, uint16_t length_field, const std::string& payload) {
    bytes_ += '\xFF';
    bytes_ += static_cast<char>(code);
    bytes_ += u16(length_field);
    bytes_ += payload;
    return *this;
}

MarkerBuilder& MarkerBuilder::app(int n, const std::string& payload) {
    return segment(static_cast<uint8_t>(0xE0 + n), payload);
}

MarkerBuilder& MarkerBuilder::jfif_app0(int major, int minor) {
    std::string payload("JFIF\0", 5);
    payload += static_cast<char>(major);
    payload += static_cast<char>(minor);
    payload += std::string("\x00\x00\x01\x00\x01\x00\x00", 7);
    return app(0, payload);
}

MarkerBuilder& MarkerBuilder::com(const std::string& text) { return segment(0xFE, text); }

MarkerBuilder& MarkerBuilder::dqt(int id, int value) {
    return segment(0xDB, static_cast<char>(id) + std::string(64, static_cast<char>(value)));
}

MarkerBuilder& MarkerBuilder::dht(int table_class, int id) {
    std::string payload(1, static_cast<char>(table_class << 4 | id));
    payload += '\x01';
    payload += std::string(15, '\0');
    payload += '\0';
    return segment(0xC4, payload);
}

MarkerBuilder& MarkerBuilder::sof(uint8_t code, int height, int width, std::initializer_list<FrameComponent> components,
                                  int precision) {
    std::string payload(1, static_cast<char>(precision));
    payload += u16(height) + u16(width);
    payload += static_cast<char>(components.size());
    for (const auto& c : components) {
        payload += static_cast<char>(c.id);
        payload += static_cast<char>(c.h_samp << 4 | c.v_samp);
        payload += static_cast<char>(c.quant_id);
    }
    return segment(code, payload);
}

MarkerBuilder& MarkerBuilder::dri(int interval) { return segment(0xDD, u16(interval)); }

MarkerBuilder& MarkerBuilder::dnl(int lines) { return segment(0xDC, u16(lines)); }

MarkerBuilder& MarkerBuilder::sos(std::initializer_list<ScanEntry> entries) {
    std::string payload(1, static_cast<char>(entries.size()));
    for (const auto& e : entries) {
        payload += static_cast<char>(e.id);
        payload += static_cast<char>(e.dc_table << 4 | e.ac_table);
    }
    payload += std::string("\x00\x3F\x00", 3);
    return segment(0xDA, payload);
}

MarkerBuilder& MarkerBuilder::raw(const std::string& bytes) {
    bytes_ += bytes;
    return *this;
}

}  // namespace test_support
