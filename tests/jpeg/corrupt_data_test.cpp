// Damaged entropy-coded data and tables: the core either decodes to the end or ends the
// program with exit code 3; it never reads or writes outside its tables and blocks (the
// sanitizer build watches the memory).
#include <gtest/gtest.h>

#include <random>

#include "support/core_image_decoder.h"
#include "support/libjpeg_codec.h"

namespace {

TEST(CorruptData, DamagedBytesEndCleanly) {
    test_support::EncodeOptions options;
    options.width = 40;
    options.height = 24;
    options.restart_interval = 2;
    const std::string jpeg = test_support::encode_jpeg(options, test_support::test_pattern(40, 24, 3, 9));
    const size_t tables = jpeg.find("\xFF\xC4"), data = jpeg.find("\xFF\xDA") + 14;
    std::mt19937 random(5);
    int ended = 0;
    for (int trial = 0; trial < 300; ++trial) {
        std::string damaged = jpeg;
        // Half the trials hit the Huffman tables' counts and symbols, the rest the scan data.
        const size_t from = trial % 2 ? tables + 4 : data, to = trial % 2 ? data - 14 : jpeg.size() - 2;
        for (int n = 0; n < 1 + trial % 4; ++n)
            damaged[from + random() % (to - from)] = static_cast<char>(random() & 0xFF);
        const auto decoded = test_support::decode_with_core(damaged);
        if (decoded.exit_code) {
            EXPECT_EQ(*decoded.exit_code, 3) << "trial " << trial << ": " << decoded.output;
            ++ended;
        }
    }
    EXPECT_GT(ended, 0);
}

}  // namespace
