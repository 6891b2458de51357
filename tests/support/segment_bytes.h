// Bytes of marker segments and Huffman table definitions, for tests that feed the parsers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// A length field (body size + 2) followed by the body: what a parser reads after its marker.
inline std::string segment(const std::string& body) {
    const size_t length = body.size() + 2;
    return std::string{static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)} + body;
}

// One table definition of a DHT segment: class-and-identifier byte, the number of codes of
// each length (counts[i] for length i + 1, missing ones 0), then the symbols.
inline std::string huffman_definition(uint8_t class_and_id, const std::vector<int>& counts,
                                      const std::vector<uint8_t>& symbols) {
    std::string bytes(1, static_cast<char>(class_and_id));
    for (int i = 0; i < 16; ++i) bytes.push_back(static_cast<char>(i < static_cast<int>(counts.size()) ? counts[i] : 0));
    for (uint8_t s : symbols) bytes.push_back(static_cast<char>(s));
    return bytes;
}

}  // namespace test_support
