// Speed of the decoding core on one large photo next to djpeg on the same file, measured in
// the same run. Not part of the suite: run it on a release build with
//   mirupix_tests --gtest_also_run_disabled_tests --gtest_filter='DecodeSpeed.*'
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "support/core_image_decoder.h"
#include "support/test_machine.h"

namespace {

double seconds_of(const auto& work, int runs) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

TEST(DecodeSpeed, DISABLED_LargePhotoAgainstDjpeg) {
    const std::string folder = test_support::shared_test_images();
    if (folder.empty()) GTEST_SKIP() << "no shared test images";
    const std::string path = folder + "/exif-samples/hdr/iphone_hdr_YES.jpg";
    const std::string jpeg = test_support::read_file(path);
    test_support::CoreDecoded decoded;
    const double core = seconds_of([&] { decoded = test_support::decode_with_core(jpeg); }, 5);
    ASSERT_FALSE(decoded.exit_code) << decoded.output;
    const std::string command = "djpeg -dct int -nosmooth -outfile /dev/null '" + path + "'";
    int status = 0;
    const double djpeg = seconds_of([&] { status = std::system(command.c_str()); }, 5);
    ASSERT_EQ(status, 0);
    const double megapixels = decoded.width * static_cast<double>(decoded.height) / 1e6;
    std::printf("[speed] %dx%d: core decode+convert %.3f s (%.1f MP/s), djpeg %.3f s (%.1f MP/s)\n", decoded.width,
                decoded.height, core, megapixels / core, djpeg, megapixels / djpeg);
}

}  // namespace
