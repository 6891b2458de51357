// Writes the seed corpora of the harnesses: JPEG files made by libjpeg-turbo's encoder (every
// sampling case, restart intervals, greyscale, 16-bit tables, optimised tables, partial MCUs,
// wide and tall pictures, several images in one file), a few hand-built malformed streams, and
// the real files of up to 1 MiB of a test image folder when one is given. Each harness gets
// them in its own input form. Usage: make_fuzz_seeds OUTPUT_DIR [TEST_IMAGE_DIR]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/libjpeg_codec.h"
#include "support/marker_builder.h"
#include "support/odd_scans.h"

namespace {

namespace fs = std::filesystem;

// As the wildcard harness splits its input.
constexpr const char* FILE_SEPARATOR = "#NEXTJPG";
using test_support::EncodeOptions;

struct Sampling {
    int h[3];
    int v[3];
};

std::string encode(EncodeOptions options, unsigned seed) {
    return test_support::encode_jpeg(
        options, test_support::test_pattern(options.width, options.height, options.components, seed));
}

std::vector<std::string> encoded_files() {
    std::vector<std::string> files;
    constexpr Sampling SAMPLINGS[] = {
        {{1, 1, 1}, {1, 1, 1}}, {{2, 1, 1}, {1, 1, 1}}, {{1, 1, 1}, {2, 1, 1}}, {{2, 1, 1}, {2, 1, 1}},
        {{4, 1, 1}, {1, 1, 1}}, {{4, 1, 1}, {2, 1, 1}}, {{2, 1, 1}, {4, 1, 1}}, {{3, 1, 1}, {1, 1, 1}},
        {{2, 1, 2}, {2, 2, 1}}, {{1, 2, 1}, {1, 1, 2}},
    };
    unsigned seed = 1;
    for (const Sampling& sampling : SAMPLINGS) {
        EncodeOptions options;
        options.width = 37;
        options.height = 21;
        for (int c = 0; c < 3; ++c) {
            options.h_samp[c] = sampling.h[c];
            options.v_samp[c] = sampling.v[c];
        }
        files.push_back(encode(options, seed++));
    }
    EncodeOptions grey;
    grey.components = 1;
    grey.h_samp[0] = grey.v_samp[0] = 1;
    grey.width = 29;
    grey.height = 19;
    files.push_back(encode(grey, seed++));

    for (int interval : {1, 3}) {
        EncodeOptions restarts;
        restarts.width = 48;
        restarts.height = 32;
        restarts.restart_interval = interval;
        files.push_back(encode(restarts, seed++));
        grey.restart_interval = interval;
        files.push_back(encode(grey, seed++));
    }
    grey.restart_interval = 0;

    EncodeOptions sixteen_bit;  // quality 10 without baseline: 16-bit tables in an SOF1 frame
    sixteen_bit.quality = 10;
    sixteen_bit.force_baseline = false;
    files.push_back(encode(sixteen_bit, seed++));
    EncodeOptions optimised;
    optimised.optimize_coding = true;
    files.push_back(encode(optimised, seed++));

    // Pictures that make the fit writers reduce, the frame ring turn and the EMS store fill.
    for (auto [width, height] : {std::pair{700, 16}, std::pair{1300, 8}, std::pair{16, 820}, std::pair{8, 1700}}) {
        EncodeOptions options;
        options.width = width;
        options.height = height;
        options.quality = 50;
        files.push_back(encode(options, seed++));
        grey.width = width;
        grey.height = height;
        files.push_back(encode(grey, seed++));
    }

    // Several images in one file (-y).
    files.push_back(files[0] + files[1] + files[10]);
    return files;
}

// Streams no encoder writes: the header fields at their limits and the auxiliary markers.
std::vector<std::string> built_files() {
    using test_support::MarkerBuilder;
    std::vector<std::string> files;
    files.push_back(MarkerBuilder()
                        .soi()
                        .jfif_app0()
                        .com("comment")
                        .app(14, "Adobe")
                        .dqt(0)
                        .dht(0, 0)
                        .dht(1, 0)
                        .dri(2)
                        .sof(0xC0, 32767, 32767, {{1, 1, 1, 0}})
                        .sos({{1, 0, 0}})
                        .raw(std::string(64, '\0'))
                        .eoi()
                        .bytes());
    files.push_back(MarkerBuilder()
                        .soi()
                        .dqt(0)
                        .dht(0, 0)
                        .dht(1, 0)
                        .sof(0xC1, 0, 64, {{1, 1, 1, 0}})
                        .sos({{1, 0, 0}})
                        .raw(std::string(64, '\0'))
                        .dnl(16)
                        .eoi()
                        .bytes());
    files.push_back(test_support::scan_naming_no_component());
    files.push_back(test_support::scan_naming_a_component_twice());
    return files;
}

std::vector<std::string> real_files(const char* folder) {
    std::vector<std::string> files;
    if (folder == nullptr || !fs::is_directory(folder)) return files;
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.file_size() <= 1024 * 1024 && entry.path().extension() != ".tsv" &&
            entry.path().extension() != ".md")
            paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    for (const fs::path& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files.push_back(bytes.str());
    }
    return files;
}

void write(const fs::path& folder, size_t number, const std::string& bytes) {
    char name[32];
    std::snprintf(name, sizeof name, "seed-%04zu", number);
    std::ofstream(folder / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds OUTPUT_DIR [TEST_IMAGE_DIR]\n");
        return 2;
    }
    const fs::path out = argv[1];
    std::vector<std::string> files = encoded_files();
    const size_t made = files.size();
    for (std::string& built : built_files()) files.push_back(std::move(built));
    for (std::string& real : real_files(argc > 2 ? argv[2] : nullptr)) files.push_back(std::move(real));

    for (const char* harness : {"program", "parser", "viewer", "mode", "wildcard"}) {
        fs::remove_all(out / harness);
        fs::create_directories(out / harness);
    }
    // Keys that zoom, scroll to every edge and back, held and with SHIFT, then ESC.
    const std::string keys = {'\x0C', '\x04', '\x32', '\x02', '\x73', '\x0A', '\x09', '\x0B', '\x05', '\x06', '\x01'};
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        write(out / "parser", i, file);
        // The files made here in every mode, level and clear mode; the others in one each, in turn.
        const int choices = i < made ? 8 : 1;
        for (int c = 0; c < choices; ++c) {
            const int n = i < made ? c : static_cast<int>(i);
            const std::string options = {static_cast<char>((n & 7) | (n << 4 & 0x30) | (n << 3 & 0x08) | (n & 0x80)),
                                         static_cast<char>(n % 3 | (n & 0x3C))};
            write(out / "program", i * 8 + static_cast<size_t>(c), options + file);
            write(out / "mode", i * 8 + static_cast<size_t>(c), options + file);
        }
        const auto view_choice = static_cast<char>(i * 0x15 & 0xFF);
        write(out / "viewer", i, std::string{view_choice, static_cast<char>(keys.size())} + keys + file);
        // With the file before it and, every other time, the one after: tables and restart
        // intervals of one file met by the next.
        const std::string& before = files[(i + files.size() - 1) % files.size()];
        std::string sequence = std::string{static_cast<char>(i * 0x25 & 0xFF), static_cast<char>(i % 3)} + before +
                               FILE_SEPARATOR + file;
        if (i % 2 == 1) sequence += FILE_SEPARATOR + files[(i + 1) % files.size()];
        write(out / "wildcard", i, sequence);
    }
    return 0;
}
