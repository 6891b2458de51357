// The decoding core must give the same bytes as the version recorded in identical_output.tsv:
// for every picture below and every in-scope shared image, in all four conversions, the
// pixels, the standard output, the exit code and where the readers stood when decoding ended.
// Any change to the decoding kernels that alters one byte of that fails here.
//
// To record afresh (only when a difference is intended):
//   MIRUPIX_RECORD_IDENTICAL_OUTPUT=1 mirupix_tests --gtest_filter='IdenticalOutput.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "support/baseline_writer.h"
#include "support/core_image_decoder.h"
#include "support/hash.h"
#include "support/libjpeg_codec.h"
#include "support/test_machine.h"

namespace {

using test_support::CoreConversion;
using test_support::CoreDecoded;
using test_support::EncodeOptions;

const std::string RECORD_FILE = std::string(MIRUPIX_SOURCE_DIR) + "/tests/jpeg/identical_output.tsv";

struct Digest : test_support::Fnv1a {
    using Fnv1a::add;
    void add(int64_t number) { add(&number, sizeof number); }
    std::string hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
        return text;
    }
};

std::string digest_of(const std::string& bytes) {
    Digest d;
    d.add(bytes.data(), bytes.size());
    return d.hex();
}

std::string digest_of(const CoreDecoded& decoded) {
    Digest d;
    d.add(decoded.exit_code.value_or(-1));
    d.add(decoded.output.data(), decoded.output.size());
    d.add(decoded.width);
    d.add(decoded.height);
    d.add(decoded.rgb.data(), decoded.rgb.size());
    for (int v : {int{decoded.marker_after_scan}, decoded.buffer_offset, decoded.bytes_left, decoded.bit_count,
                  decoded.pending_bits})
        d.add(v);
    return d.hex();
}

struct Picture {
    std::string name;
    std::string jpeg;
};

std::string encode(int width, int height, int components, std::array<int, 3> h, std::array<int, 3> v,
                   int quality = 90, int restart = 0, bool optimize = false, bool noise = false) {
    EncodeOptions options;
    options.width = width;
    options.height = height;
    options.components = components;
    for (int n = 0; n < 3; ++n) options.h_samp[n] = h[n], options.v_samp[n] = v[n];
    options.quality = quality;
    options.force_baseline = quality >= 25;
    options.restart_interval = restart;
    options.optimize_coding = optimize;
    std::vector<uint8_t> pixels = test_support::test_pattern(width, height, components, 3);
    if (noise) {
        std::mt19937 random(11);
        for (auto& p : pixels) p = static_cast<uint8_t>(random());
    }
    return test_support::encode_jpeg(options, pixels);
}

// The kinds of picture the other tests make, and damaged ones: random bytes, cuts, and markers
// put into the data at many places, so that every way out of a scan is recorded.
std::vector<Picture> generated_pictures() {
    std::vector<Picture> pictures = {
        {"1x1 67x45", encode(67, 45, 3, {1, 1, 1}, {1, 1, 1})},
        {"2x1 67x45", encode(67, 45, 3, {2, 1, 1}, {1, 1, 1})},
        {"2x2 67x45", encode(67, 45, 3, {2, 1, 1}, {2, 1, 1})},
        {"1x2 67x45", encode(67, 45, 3, {1, 1, 1}, {2, 1, 1})},
        {"4x1 67x45", encode(67, 45, 3, {4, 1, 1}, {1, 1, 1})},
        {"2x2 chroma 2x1 67x45", encode(67, 45, 3, {2, 2, 2}, {2, 1, 1})},
        {"1x1 chroma 2x2 67x45", encode(67, 45, 3, {1, 2, 2}, {1, 2, 2})},
        {"grey 67x45", encode(67, 45, 1, {1, 1, 1}, {1, 1, 1})},
        {"grey 2x2 40x24", encode(40, 24, 1, {2, 1, 1}, {2, 1, 1})},
        {"2x2 1x1", encode(1, 1, 3, {2, 1, 1}, {2, 1, 1})},
        {"2x2 17x9", encode(17, 9, 3, {2, 1, 1}, {2, 1, 1})},
        {"2x2 optimised 200x120", encode(200, 120, 3, {2, 1, 1}, {2, 1, 1}, 95, 0, true)},
        {"2x1 restart 3", encode(67, 45, 3, {2, 1, 1}, {1, 1, 1}, 90, 3)},
        {"2x2 restart 1", encode(67, 45, 3, {2, 1, 1}, {2, 1, 1}, 90, 1)},
        {"grey restart 1", encode(67, 45, 1, {1, 1, 1}, {1, 1, 1}, 90, 1)},
        {"2x2 SOF1 16-bit tables", encode(67, 45, 3, {2, 1, 1}, {2, 1, 1}, 15)},
        {"grey SOF1 16-bit tables", encode(67, 45, 1, {1, 1, 1}, {1, 1, 1}, 15)},
        {"2x2 q100 noise 320x200", encode(320, 200, 3, {2, 1, 1}, {2, 1, 1}, 100, 0, false, true)},
        {"1x1 q100 noise optimised restart 5", encode(160, 96, 3, {1, 1, 1}, {1, 1, 1}, 100, 5, true, true)},
        {"grey q100 noise 256x256", encode(256, 256, 1, {1, 1, 1}, {1, 1, 1}, 100, 0, false, true)},
        {"2x2 q5 640x480", encode(640, 480, 3, {2, 1, 1}, {2, 1, 1}, 5)},
    };
    {
        const auto picture = test_support::test_pattern(61, 21, 3, 5);
        std::vector<test_support::Plane> planes;
        for (int n = 0; n < 3; ++n)
            planes.push_back(test_support::plane_from_picture(picture, 61, 21, 3, n, n ? 2 : 3, 1, 3, 1));
        pictures.push_back({"3x1 chroma 2x1 61x21", test_support::write_baseline_jpeg(61, 21, planes)});
    }

    const std::string base = encode(40, 24, 3, {2, 1, 1}, {2, 1, 1}, 90, 2);
    const std::string noisy = encode(48, 32, 3, {2, 1, 1}, {1, 1, 1}, 100, 0, false, true);
    for (const std::string* source : {&base, &noisy}) {
        const std::string& jpeg = *source;
        const std::string tag = source == &base ? "restart " : "noise ";
        const size_t tables = jpeg.find("\xFF\xC4"), data = jpeg.find("\xFF\xDA") + 14;
        std::mt19937 random(5);
        for (int trial = 0; trial < 200; ++trial) {
            std::string damaged = jpeg;
            const size_t from = trial % 2 ? tables + 4 : data, to = trial % 2 ? data - 14 : jpeg.size() - 2;
            for (int n = 0; n < 1 + trial % 4; ++n)
                damaged[from + random() % (to - from)] = static_cast<char>(random() & 0xFF);
            pictures.push_back({tag + "damaged " + std::to_string(trial), damaged});
        }
        for (size_t at = data; at < jpeg.size(); at += source == &base ? 3 : 17) {
            pictures.push_back({tag + "cut at " + std::to_string(at), jpeg.substr(0, at)});
            for (const auto& [marker, name] : {std::pair{"\xFF\xD0", "RST0"}, {"\xFF\xD9", "EOI"},
                                               {"\xFF\xFF\xD3", "FF RST3"}, {"\xFF\xC4", "DHT"}}) {
                std::string marked = jpeg;
                marked.insert(at, marker);
                pictures.push_back({tag + name + " at " + std::to_string(at), marked});
            }
        }
    }
    return pictures;
}

std::vector<Picture> shared_pictures() {
    std::vector<Picture> pictures;
    const std::string folder = test_support::shared_test_images();
    if (folder.empty()) return pictures;
    std::ifstream manifest(folder + "/MANIFEST.tsv");
    std::string line;
    std::getline(manifest, line);
    while (std::getline(manifest, line)) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
        if (f.size() < 11 || f[10].find("in-scope-type") == std::string::npos) continue;
        pictures.push_back({"shared " + f[0], test_support::read_file(folder + "/" + f[0])});
    }
    return pictures;
}

struct Conversion {
    CoreConversion conversion;
    const char* name;
};

constexpr Conversion CONVERSIONS[] = {{CoreConversion::colour, "colour"},
                                      {CoreConversion::colour_general, "general"},
                                      {CoreConversion::monochrome, "monochrome"},
                                      {CoreConversion::eighth, "eighth"}};

// key: picture name and conversion; value: digest of the input, digest of the result.
using Records = std::map<std::string, std::pair<std::string, std::string>>;

Records read_records() {
    Records records;
    std::ifstream in(RECORD_FILE);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
        if (f.size() == 4) records[f[0] + "\t" + f[1]] = {f[2], f[3]};
    }
    return records;
}

TEST(IdenticalOutput, EveryPictureAsRecorded) {
    std::vector<Picture> pictures = generated_pictures();
    const size_t generated = pictures.size();
    const std::vector<Picture> shared = shared_pictures();
    pictures.insert(pictures.end(), shared.begin(), shared.end());

    Records recorded = read_records();
    const bool record = std::getenv("MIRUPIX_RECORD_IDENTICAL_OUTPUT") != nullptr;
    if (record && shared.empty()) {
        FAIL() << "record with the shared images present";
    }
    if (!record) {
        ASSERT_FALSE(recorded.empty()) << RECORD_FILE << " is missing";
    }
    Records now;
    int compared = 0;
    for (const Picture& picture : pictures) {
        const std::string input = digest_of(picture.jpeg);
        for (const Conversion& c : CONVERSIONS) {
            const std::string key = picture.name + "\t" + c.name;
            const std::string result = digest_of(test_support::decode_with_core(picture.jpeg, c.conversion, 5));
            now[key] = {input, result};
            if (record) continue;
            const auto found = recorded.find(key);
            if (found == recorded.end()) {
                ADD_FAILURE() << key << ": not recorded";
                continue;
            }
            EXPECT_EQ(found->second.first, input) << key << ": the input changed; record afresh if intended";
            EXPECT_EQ(found->second.second, result) << key << ": the decoded result differs";
            ++compared;
        }
    }
    if (record) {
        std::ofstream out(RECORD_FILE);
        for (const auto& [key, digests] : now) out << key << '\t' << digests.first << '\t' << digests.second << '\n';
        return;
    }
    // Shared images recorded but absent here are not compared; every generated one is.
    EXPECT_GE(compared, static_cast<int>(generated * std::size(CONVERSIONS)));
}

}  // namespace
