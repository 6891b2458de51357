#include "support/baseline_writer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace test_support {
namespace {

constexpr std::array<int, 64> ZIGZAG = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The usual luminance quantiser, natural order.
constexpr std::array<int, 64> LUMINANCE_QUANT = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,  14, 13, 16, 24,  40,  57,
    69, 56, 14, 17, 22,  29,  51,  87,  80, 62, 18, 22, 37,  56,  68,  109, 103, 77, 24, 35,  55,  64,
    81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

// DC: categories 0 to 11, 4-bit codes. AC: every baseline run/size symbol, 8-bit codes.
struct HuffmanDefinition {
    std::array<uint8_t, 16> counts{};
    std::vector<uint8_t> symbols;
};

HuffmanDefinition dc_spec() {
    HuffmanDefinition definition;
    definition.counts[3] = 12;
    for (uint8_t s = 0; s < 12; ++s) definition.symbols.push_back(s);
    return definition;
}

HuffmanDefinition ac_spec() {
    HuffmanDefinition definition;
    definition.symbols = {0x00, 0xF0};
    for (int r = 0; r < 16; ++r)
        for (int s = 1; s <= 10; ++s) definition.symbols.push_back(static_cast<uint8_t>(r << 4 | s));
    definition.counts[7] = static_cast<uint8_t>(definition.symbols.size());
    return definition;
}

struct Code {
    uint16_t bits = 0;
    int length = 0;
};

std::array<Code, 256> codes_of(const HuffmanDefinition& definition) {
    std::array<Code, 256> codes{};
    uint16_t code = 0;
    size_t k = 0;
    for (int length = 1; length <= 16; ++length, code = static_cast<uint16_t>(code << 1))
        for (int n = 0; n < definition.counts[length - 1]; ++n) codes[definition.symbols[k++]] = {code++, length};
    return codes;
}

class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out) {}
    void put(uint32_t bits, int length) {
        for (int i = length - 1; i >= 0; --i) {
            byte_ = static_cast<uint8_t>(byte_ << 1 | ((bits >> i) & 1));
            if (++count_ == 8) emit();
        }
    }
    void flush() {
        while (count_ != 0) put(1, 1);
    }

private:
    void emit() {
        out_.push_back(static_cast<char>(byte_));
        if (byte_ == 0xFF) out_.push_back('\0');
        byte_ = 0;
        count_ = 0;
    }
    std::string& out_;
    uint8_t byte_ = 0;
    int count_ = 0;
};

void put_u16(std::string& out, int value) {
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value & 0xFF));
}

void put_segment(std::string& out, uint8_t marker, const std::string& body) {
    out.push_back('\xFF');
    out.push_back(static_cast<char>(marker));
    put_u16(out, static_cast<int>(body.size()) + 2);
    out += body;
}

std::string huffman_body(uint8_t class_and_id, const HuffmanDefinition& definition) {
    std::string body(1, static_cast<char>(class_and_id));
    for (uint8_t n : definition.counts) body.push_back(static_cast<char>(n));
    for (uint8_t s : definition.symbols) body.push_back(static_cast<char>(s));
    return body;
}

// Quantised coefficients of the block at (bx, by) of a plane, zig-zag order.
std::array<int, 64> quantised_block(const Plane& plane, int bx, int by, const std::array<int, 64>& quant) {
    double samples[8][8];
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) {
            const int x = std::min(8 * bx + u, plane.width - 1), y = std::min(8 * by + v, plane.height - 1);
            samples[v][u] = plane.samples[static_cast<size_t>(y) * plane.width + x] - 128.0;
        }
    std::array<int, 64> out{};
    for (int k = 0; k < 64; ++k) {
        const int fv = ZIGZAG[k] / 8, fu = ZIGZAG[k] % 8;
        double sum = 0;
        for (int v = 0; v < 8; ++v)
            for (int u = 0; u < 8; ++u)
                sum += samples[v][u] * std::cos((2 * u + 1) * fu * M_PI / 16) * std::cos((2 * v + 1) * fv * M_PI / 16);
        const double cu = fu == 0 ? M_SQRT1_2 : 1.0, cv = fv == 0 ? M_SQRT1_2 : 1.0;
        out[k] = static_cast<int>(std::lround(sum * cu * cv / 4 / quant[ZIGZAG[k]]));
    }
    return out;
}

int category(int value) {
    int magnitude = std::abs(value), s = 0;
    while (magnitude) {
        magnitude >>= 1;
        ++s;
    }
    return s;
}

void put_value(BitWriter& bits, int value, int s) {
    if (s) bits.put(static_cast<uint32_t>(value < 0 ? value + (1 << s) - 1 : value), s);
}

}  // namespace

Plane plane_from_picture(const std::vector<uint8_t>& pixels, int width, int height, int channels, int channel,
                         int h_samp, int v_samp, int max_h, int max_v) {
    Plane plane{h_samp, v_samp, (width * h_samp + max_h - 1) / max_h, (height * v_samp + max_v - 1) / max_v, {}};
    for (int y = 0; y < plane.height; ++y)
        for (int x = 0; x < plane.width; ++x) {
            const int px = std::min(x * max_h / h_samp, width - 1), py = std::min(y * max_v / v_samp, height - 1);
            plane.samples.push_back(pixels[(static_cast<size_t>(py) * width + px) * channels + channel]);
        }
    return plane;
}

std::string write_baseline_jpeg(int width, int height, const std::vector<Plane>& planes, int quality) {
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    std::array<int, 64> quant{};
    for (int k = 0; k < 64; ++k) quant[k] = std::clamp((LUMINANCE_QUANT[k] * scale + 50) / 100, 1, 255);
    const HuffmanDefinition dc = dc_spec(), ac = ac_spec();
    const auto dc_codes = codes_of(dc), ac_codes = codes_of(ac);

    std::string out = "\xFF\xD8";
    std::string dqt(1, '\0');
    for (int k = 0; k < 64; ++k) dqt.push_back(static_cast<char>(quant[ZIGZAG[k]]));
    put_segment(out, 0xDB, dqt);

    int max_h = 1, max_v = 1;
    for (const Plane& p : planes) max_h = std::max(max_h, p.h_samp), max_v = std::max(max_v, p.v_samp);
    std::string sof(1, 8);
    put_u16(sof, height);
    put_u16(sof, width);
    sof.push_back(static_cast<char>(planes.size()));
    for (size_t c = 0; c < planes.size(); ++c) {
        sof.push_back(static_cast<char>(c + 1));
        sof.push_back(static_cast<char>(planes[c].h_samp << 4 | planes[c].v_samp));
        sof.push_back('\0');
    }
    put_segment(out, 0xC0, sof);
    put_segment(out, 0xC4, huffman_body(0x00, dc) + huffman_body(0x10, ac));
    std::string sos(1, static_cast<char>(planes.size()));
    for (size_t c = 0; c < planes.size(); ++c) {
        sos.push_back(static_cast<char>(c + 1));
        sos.push_back('\0');
    }
    sos += std::string("\x00\x3F\x00", 3);
    put_segment(out, 0xDA, sos);

    BitWriter bits(out);
    std::vector<int> predictor(planes.size(), 0);
    const int mcus_x = (width + 8 * max_h - 1) / (8 * max_h), mcus_y = (height + 8 * max_v - 1) / (8 * max_v);
    for (int my = 0; my < mcus_y; ++my)
        for (int mx = 0; mx < mcus_x; ++mx)
            for (size_t c = 0; c < planes.size(); ++c)
                for (int j = 0; j < planes[c].v_samp; ++j)
                    for (int k = 0; k < planes[c].h_samp; ++k) {
                        const auto block = quantised_block(planes[c], mx * planes[c].h_samp + k, my * planes[c].v_samp + j, quant);
                        const int diff = block[0] - predictor[c];
                        predictor[c] = block[0];
                        bits.put(dc_codes[category(diff)].bits, dc_codes[category(diff)].length);
                        put_value(bits, diff, category(diff));
                        int run = 0;
                        for (int l = 1; l < 64; ++l) {
                            if (block[l] == 0) {
                                ++run;
                                continue;
                            }
                            for (; run >= 16; run -= 16) bits.put(ac_codes[0xF0].bits, ac_codes[0xF0].length);
                            const int s = category(block[l]);
                            bits.put(ac_codes[run << 4 | s].bits, ac_codes[run << 4 | s].length);
                            put_value(bits, block[l], s);
                            run = 0;
                        }
                        if (run) bits.put(ac_codes[0].bits, ac_codes[0].length);
                    }
    bits.flush();
    out += "\xFF\xD9";
    return out;
}

}  // namespace test_support
