// The same input in modes 0, 1 and 8 ends alike: encoder-made pictures of every sampling case,
// the same damaged, the shared real files, with and without -y. And scans that name their
// components oddly: a scan naming none (its components are those the previous scan left), a
// scan naming one frame component several times; what the heap held before never reaches the
// frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "machine/board/board_device.h"
#include "support/libjpeg_codec.h"
#include "support/mode_consistency.h"
#include "support/odd_scans.h"
#include "support/photo.h"
#include "support/test_machine.h"

namespace {

using test_support::scan_naming_a_component_twice;
using test_support::scan_naming_no_component;

TEST(HostileScans, AScanNamingNoComponentEndsAlikeInEveryMode) {
    const std::string file = scan_naming_no_component();
    for (const char* mode : {"-m0", "-m1", "-m2", "-m3", "-m5", "-m6", "-m8"}) {
        SCOPED_TRACE(mode);
        test_support::TestMachine t;
        t.add_file("PIC.jpg", file);
        EXPECT_EQ(t.run({"-y", mode, "PIC"}), 0) << t.output();
    }
}

std::vector<uint8_t> frame_after_run(const std::string& file, const char* mode, uint8_t heap_byte) {
    test_support::TestMachine t;
    t.machine.heap.fresh_block_byte = heap_byte;
    t.add_file("PIC.jpg", file);
    EXPECT_EQ(t.run({mode, "PIC"}), 0) << t.output();
    const uint8_t* frame = t.machine.board.frame_pixels();
    return {frame, frame + machine::BoardDevice::MEMORY_PIXELS * 3};
}

TEST(HostileScans, WhatTheHeapHeldNeverReachesTheFrame) {
    const std::string file = scan_naming_a_component_twice();
    for (const char* mode : {"-m0", "-m1", "-m2", "-m5", "-m6", "-m8"}) {
        SCOPED_TRACE(mode);
        const std::vector<uint8_t> cleared = frame_after_run(file, mode, 0x00);
        const std::vector<uint8_t> filled = frame_after_run(file, mode, 0xBE);
        size_t differing = 0;
        for (size_t i = 0; i < cleared.size(); ++i) differing += cleared[i] != filled[i];
        EXPECT_EQ(differing, 0u) << "frame bytes that follow the heap";
    }
}

// The runs of one file in modes 0, 1 and 8, each on the machine the last left: the first run
// starts the board and -e1 leaves it running for the others. "" when they agree. The Viewer is
// left out (-w0): it reads no bit of the file, and what its line store holds follows the mode's
// picture size.
class ModeConsistency : public ::testing::Test {
protected:
    std::string disagreement(const std::string& file, bool multi_image) {
        t.add_file("PIC.jpg", file);
        std::vector<test_support::ModeRun> runs;
        for (const char* mode : test_support::CONSISTENT_MODES) {
            const size_t before = t.machine.console.output().size();
            std::vector<std::string> arguments = {mode, "-i2", "-w0", "-c0", "-e1", "PIC"};
            if (multi_image) arguments.insert(arguments.begin(), "-y");
            const int code = t.run(arguments);
            runs.push_back({mode, code, t.machine.console.output().substr(before)});
            if (t.machine.board.violation_count() != 0) return t.machine.board.violation_list();
        }
        return test_support::mode_disagreement(runs);
    }
    void expect_modes_agree(const std::string& name, const std::string& file) {
        for (bool multi_image : {false, true})
            EXPECT_EQ(disagreement(file, multi_image), "") << name << (multi_image ? " with -y" : "");
    }

    test_support::TestMachine t;
};

std::vector<std::string> encoded_pictures() {
    std::vector<std::string> pictures;
    for (const test_support::Sampling& sampling : test_support::SAMPLINGS) {
        pictures.push_back(test_support::encode(sampling, 37, 21));
        test_support::EncodeOptions options;
        options.width = 45;
        options.height = 29;
        options.components = sampling.components;
        for (int n = 0; n < 3; ++n) options.h_samp[n] = sampling.h[n], options.v_samp[n] = sampling.v[n];
        options.restart_interval = 2;
        pictures.push_back(test_support::encode_jpeg(options, test_support::test_pattern(45, 29, sampling.components, 4)));
    }
    return pictures;
}

TEST_F(ModeConsistency, OddScansEncodedPicturesAndTheirDamagedFormsEndAlikeInEveryMode) {
    expect_modes_agree("scan naming no component", scan_naming_no_component());
    expect_modes_agree("scan naming a component twice", scan_naming_a_component_twice());
    const std::vector<std::string> pictures = encoded_pictures();
    expect_modes_agree("two pictures in one file", pictures[0] + pictures[5]);
    std::mt19937 random(17);
    for (size_t p = 0; p < pictures.size(); ++p) {
        expect_modes_agree("picture " + std::to_string(p), pictures[p]);
        // Damage from the first Huffman table on: tables, scan header and data.
        const size_t from = pictures[p].find("\xFF\xC4");
        for (int trial = 0; trial < 30; ++trial) {
            std::string damaged = pictures[p];
            for (int n = 0; n < 1 + trial % 3; ++n)
                damaged[from + random() % (damaged.size() - from)] = static_cast<char>(random() & 0xFF);
            expect_modes_agree("picture " + std::to_string(p) + " damage " + std::to_string(trial), damaged);
        }
    }
}

// In four shares, which ctest runs side by side: every fourth file of the sorted list each.
constexpr int SHARES = 4;

class SharedFilesModeConsistency : public ModeConsistency, public ::testing::WithParamInterface<int> {};

TEST_P(SharedFilesModeConsistency, TheSharedRealFilesEndAlikeInEveryMode) {
    const std::string folder = test_support::shared_test_images();
    if (folder.empty()) GTEST_SKIP() << "no shared test images";
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && extension != ".tsv" && extension != ".md") paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    ASSERT_GT(paths.size(), static_cast<size_t>(SHARES));
    for (size_t n = static_cast<size_t>(GetParam()); n < paths.size(); n += SHARES)
        expect_modes_agree(paths[n].string(), test_support::read_file(paths[n].string()));
}

INSTANTIATE_TEST_SUITE_P(Shares, SharedFilesModeConsistency, ::testing::Range(0, SHARES));

}  // namespace
