// The frames real wide photos leave, recorded once and held here as digests: what the board
// shows at the end of a run in every mode, at the default screen offset and far to the right,
// and after the Viewer has brought lines back from the EMS line store. Work the decoder skips
// for columns no mode shows must leave every one of them as it is.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_machine.h"

namespace {

using test_support::TestMachine;

// FNV-1a over the exit code, the standard output and the frame memory.
uint64_t run_digest(const std::string& jpeg, std::vector<std::string> arguments, const char* keys) {
    auto t = std::make_unique<TestMachine>();
    t->add_file("PIC.jpg", jpeg);
    if (keys != nullptr) {
        std::string error;
        EXPECT_TRUE(t->machine.key_script.load(keys, error)) << error;
    }
    arguments.push_back("PIC");
    const int code = t->run(arguments);
    uint64_t hash = 0xCBF29CE484222325u;
    auto add = [&hash](const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const uint8_t*>(data)[i]) * 0x100000001B3u;
    };
    add(&code, sizeof code);
    const std::string output = t->output();
    add(output.data(), output.size());
    add(t->machine.board.frame_pixels(), machine::BoardDevice::MEMORY_PIXELS * 3);
    return hash;
}

struct FrameRun {
    std::vector<std::string> arguments;
    const char* keys;
};

// Every mode at the default offset; the modes that cut the picture to the frame's width also
// far to the right (clamped to the picture's last columns where it is narrower); the Viewer
// scrolled down and back, which draws lines from the line store.
const std::vector<FrameRun>& runs() {
    static const std::vector<FrameRun> all = {
        {{"-m0", "-w0", "-i0"}, nullptr},         {{"-m1", "-w0", "-i0"}, nullptr},
        {{"-m2", "-w0", "-i0"}, nullptr},         {{"-m3", "-w0", "-i0"}, nullptr},
        {{"-m5", "-w0", "-i0"}, nullptr},         {{"-m6", "-w0", "-i0"}, nullptr},
        {{"-m8", "-w0", "-i0"}, nullptr},         {{"-m0", "-o1500", "-w0", "-i0"}, nullptr},
        {{"-m1", "-o1500", "-w0", "-i0"}, nullptr}, {{"-m2", "-o700", "-w0", "-i0"}, nullptr},
        {{"-m3", "-o1500", "-w0", "-i0"}, nullptr}, {{"-m8", "-o100", "-w0", "-i0"}, nullptr},
        {{"-o1500", "-i2"}, "down:30 rolldown up:50 rollup space"},
    };
    return all;
}

struct RecordedPhoto {
    const char* path;
    std::vector<uint64_t> recorded;  // one for each of runs()
};

TEST(WidePhotoFrames, EveryModeLeavesTheRecordedFrame) {
    const std::string images = test_support::shared_test_images();
    if (images.empty()) GTEST_SKIP() << "no shared test images";
    static const RecordedPhoto photos[] = {
        {"exif-samples/tests/42_IndexError.jpg",  // 4032 x 3024, 2x1
         {0x3BE4A3ADC5829E9Fu, 0x6D13147A2E20D28u, 0x5798A34018429402u, 0x3BE4A3ADC5829E9Fu,
          0x608E89174F98599Eu, 0x9E3845859DE36777u, 0xFF329B05AC022696u, 0x6179C8B8A02B904Eu,
          0xE64C7A5C42029A44u, 0xAD7F038F6588BB2Eu, 0x4BD9C527D5A5FA4Fu, 0xFF329B05AC022696u,
          0x6955007EEE0496C7u}},
        {"exif-samples/hdr/iphone_hdr_YES.jpg",  // 3264 x 2448, 2x2
         {0x30F88B392FF9F276u, 0x99F4B7432CB34217u, 0x35F9C1B24C9C9B66u, 0x30F88B392FF9F276u,
          0x2768A4A39D0FADu, 0xB0EA2A706EE03F4Au, 0xA2DA5CE4BC3DCEC8u, 0x93244885F8AA883Bu,
          0x99AA8D0356C15310u, 0x254794159A85295Du, 0x93A5294CA9586286u, 0xA2DA5CE4BC3DCEC8u,
          0x3B25287916B27258u}},
        {"pillow/xmp_test.jpg",  // 2000 x 1072, 1x1
         {0x3E0993166ADF0F31u, 0xEA3307D5295EA59Eu, 0xCE3962217C60797Eu, 0x3E0993166ADF0F31u,
          0x887B6900F93385BEu, 0x887B6900F93385BEu, 0xB18F8F46ADC78EAFu, 0x438AFBF655CF2898u,
          0x337E6044E0DECB91u, 0xCE3962217C60797Eu, 0x438AFBF655CF2898u, 0xB18F8F46ADC78EAFu,
          0x62A0CECA7476A724u}},
    };
    for (const RecordedPhoto& photo : photos) {
        const std::string jpeg = test_support::read_file(images + "/" + photo.path);
        ASSERT_FALSE(jpeg.empty()) << photo.path;
        std::vector<uint64_t> digests;
        for (const FrameRun& run : runs()) digests.push_back(run_digest(jpeg, run.arguments, run.keys));
        std::ostringstream listed;
        for (uint64_t d : digests) listed << "0x" << std::hex << std::uppercase << d << "u, ";
        EXPECT_EQ(digests, photo.recorded) << photo.path << ": {" << listed.str() << "}";
    }
}

}  // namespace
