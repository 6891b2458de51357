// The same input in modes 0, 1 and 8 ends alike: encoder-made pictures of every sampling case,
// the same damaged, the shared real files, with and without -y. And scans that name their
// components oddly: a scan naming none (its components are those the previous scan left), a
// scan naming one frame component several times; what the heap held before never reaches the
// frame. Every segment of a picture cut short, emptied or made too long ends with one exit code
// in all seven modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "machine/board/board_device.h"
#include "support/libjpeg_codec.h"
#include "support/marker_builder.h"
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
        std::vector<test_support::ModeRun> runs;
        if (!run_modes(file, multi_image, test_support::CONSISTENT_MODES, runs)) return t.machine.board.violation_list();
        return test_support::mode_disagreement(runs);
    }
    std::string exit_code_disagreement(const std::string& file, bool multi_image) {
        std::vector<test_support::ModeRun> runs;
        if (!run_modes(file, multi_image, test_support::EVERY_MODE, runs)) return t.machine.board.violation_list();
        return test_support::exit_code_disagreement(runs);
    }
    // False at the first run that breaks the board's protocol.
    template <size_t N>
    bool run_modes(const std::string& file, bool multi_image, const std::array<const char*, N>& modes,
                   std::vector<test_support::ModeRun>& runs) {
        t.add_file("PIC.jpg", file);
        for (const char* mode : modes) {
            const size_t before = t.machine.console.output().size();
            std::vector<std::string> arguments = {mode, "-i2", "-w0", "-c0", "-e1", "PIC"};
            if (multi_image) arguments.insert(arguments.begin(), "-y");
            const int code = t.run(arguments);
            runs.push_back({mode, code, t.machine.console.output().substr(before)});
            if (t.machine.board.violation_count() != 0) return false;
        }
        return true;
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

// A marker segment of a file: where its FFh stands and how many parameter bytes follow its
// length field.
struct Segment {
    uint8_t code;
    size_t at;
    size_t payload;
};

// Every segment of every image, the entropy-coded data stepped over.
std::vector<Segment> segments_of(const std::string& file) {
    std::vector<Segment> segments;
    for (size_t i = 0; i + 3 < file.size();) {
        const auto code = static_cast<uint8_t>(file[i + 1]);
        const bool lengthless = code == 0x00 || code == 0x01 || code == 0xFF || (code >= 0xD0 && code <= 0xD9);
        if (static_cast<uint8_t>(file[i]) != 0xFF || lengthless) {
            i += static_cast<uint8_t>(file[i]) == 0xFF && code != 0xFF ? 2 : 1;
            continue;
        }
        const size_t length = static_cast<size_t>(static_cast<uint8_t>(file[i + 2]) << 8 | static_cast<uint8_t>(file[i + 3]));
        segments.push_back({code, i, length - 2});
        i += 2 + length;
    }
    return segments;
}

// The segment with this length field: cut to what the length leaves of it, or as it was, and
// then too short for its length (which takes bytes of what follows) or of length 0 or 1 (which
// the segment readers take for 65534 and 65535).
std::string with_length(const std::string& file, const Segment& segment, uint16_t length_field) {
    const size_t kept = length_field >= 2 && length_field - 2u < segment.payload ? length_field - 2u : segment.payload;
    return file.substr(0, segment.at + 2) + test_support::u16(length_field) + file.substr(segment.at + 4, kept) +
           file.substr(segment.at + 4 + segment.payload);
}

// An encoder-made picture with a comment, an application segment and, behind the scan, a DNL
// that repeats its height: every segment the program reads.
std::string with_every_segment(const std::string& jpeg, int height) {
    const std::string front = test_support::MarkerBuilder().com("mode check").app(1, std::string("Exif\0\0MM", 8)).bytes();
    const std::string back = test_support::MarkerBuilder().dnl(height).bytes();
    return jpeg.substr(0, 2) + front + jpeg.substr(2, jpeg.size() - 4) + back + jpeg.substr(jpeg.size() - 2);
}

// 641 pixels wide, grey (41 MCUs of 16 x 16 a row), with a restart interval or none.
std::string grey_picture(int height, int restart_interval) {
    test_support::EncodeOptions grey;
    grey.width = 641;
    grey.height = height;
    grey.components = 1;
    grey.restart_interval = restart_interval;
    return test_support::encode_jpeg(grey, test_support::test_pattern(641, height, 1));
}

struct SegmentTestFile {
    std::string bytes;
    bool every_kind;  // holds a segment of each kind the program reads
};

std::vector<SegmentTestFile> segment_test_files() {
    const std::string grey_file = with_every_segment(grey_picture(8, 40), 8);
    test_support::EncodeOptions colour;
    colour.width = 45;
    colour.height = 29;
    colour.restart_interval = 2;
    const std::string colour_file =
        with_every_segment(test_support::encode_jpeg(colour, test_support::test_pattern(45, 29, 3, 4)), 29);
    // A second image that starts with its restart interval finds in the buffer what the first
    // image's scan left there, in each mode its own.
    const std::string second = grey_picture(112, 0);
    const std::string restart_first = second.substr(0, 2) + test_support::MarkerBuilder().dri(0).bytes() + second.substr(2);
    return {{grey_file, true}, {colour_file, true}, {colour_file + grey_file, true},
            {grey_picture(8, 0) + restart_first, false}};
}

class ShortSegmentsModeConsistency : public ModeConsistency, public ::testing::WithParamInterface<int> {};

// Each segment at the length fields 0, 1, 2, one below its own (its last byte missing) and one
// above it (the next marker's first byte taken in), in all seven modes, with and without -y.
TEST_P(ShortSegmentsModeConsistency, EverySegmentCutShortEmptiedOrTooLongEndsAlikeInEveryMode) {
    const SegmentTestFile test_file = segment_test_files()[static_cast<size_t>(GetParam())];
    const std::string& file = test_file.bytes;
    const std::vector<Segment> segments = segments_of(file);
    for (uint8_t code : {0xC0, 0xC4, 0xDA, 0xDB, 0xDC, 0xDD, 0xE0, 0xE1, 0xFE}) {
        const bool held = std::any_of(segments.begin(), segments.end(), [&](const Segment& s) { return s.code == code; });
        EXPECT_TRUE(held || !test_file.every_kind) << "no segment " << std::hex << int{code};
    }
    for (const Segment& segment : segments) {
        const auto own = static_cast<uint16_t>(segment.payload + 2);
        for (uint16_t length_field : {uint16_t{0}, uint16_t{1}, uint16_t{2}, static_cast<uint16_t>(own - 1),
                                      static_cast<uint16_t>(own + 1)}) {
            const std::string mutated = with_length(file, segment, length_field);
            for (bool multi_image : {false, true}) {
                EXPECT_EQ(exit_code_disagreement(mutated, multi_image), "")
                    << "segment " << std::hex << int{segment.code} << std::dec << " at " << segment.at
                    << ", length field " << length_field << (multi_image ? ", -y" : "");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ShortSegmentsModeConsistency, ::testing::Range(0, 4));

// The two that a campaign found: an empty DNL behind the scan of a 641 x 8 grey picture (the
// zero height refused) and an empty DRI at the start of the second image of a -y file (no
// restart interval, as the data has no restart markers; what the first image's scan left in
// the buffer would want one within the second's 287 MCUs, in some modes).
TEST_F(ModeConsistency, AnEmptyDnlOrDriEndsOneWayInEveryMode) {
    using namespace std::string_literals;
    const std::string grey = grey_picture(8, 0);
    const std::string empty_dnl = grey.substr(0, grey.size() - 2) + "\xFF\xDC\x00\x02"s + grey.substr(grey.size() - 2);
    const std::string second = grey_picture(112, 0);
    const std::string empty_dri = second.substr(0, 2) + "\xFF\xDD\x00\x02"s + second.substr(2);
    struct Case {
        const char* what;
        std::string file;
        int code;
    };
    const Case cases[] = {{"an empty DNL", empty_dnl, 3}, {"an empty DRI in the second image", grey + empty_dri, 0}};
    for (const Case& c : cases) {
        for (const char* mode : test_support::EVERY_MODE) {
            SCOPED_TRACE(testing::Message() << c.what << " " << mode);
            t.add_file("PIC.jpg", c.file);
            EXPECT_EQ(t.run({"-y", "-w0", "-c0", "-i3", mode, "PIC"}), c.code) << t.output();
        }
    }
    EXPECT_NE(t.output().find("画像サイズ(641 X 0)が異常です。\n"), std::string::npos);
    EXPECT_NE(t.output().find("DRI : length=0\n    : interval = 0\n"), std::string::npos);
}

}  // namespace
