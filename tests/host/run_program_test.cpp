#include "host/run_program.h"

#include <gtest/gtest.h>

TEST(RunProgram, ReturnsTheExitCodeAndKeepsStandardOutput) {
    machine::Machine machine;
    int code = host::run_program(machine, {});
    EXPECT_EQ(code, 1);
    EXPECT_EQ(machine.console.output().rfind("JPEG Viewer for Chromaplane  Ver 1.04", 0), 0u);
}

#include "support/libjpeg_codec.h"

TEST(TestSupport, LibjpegRoundTripKeepsTheSize) {
    test_support::EncodeOptions options;
    options.width = 17;
    options.height = 9;
    std::string jpeg = test_support::encode_jpeg(options, test_support::test_pattern(17, 9, 3));
    auto decoded = test_support::decode_jpeg_reference(jpeg);
    EXPECT_EQ(decoded.width, 17);
    EXPECT_EQ(decoded.height, 9);
    EXPECT_EQ(decoded.components, 3);
}
