// The fixture maker itself: each sampling case encodes to a JPEG that libjpeg-turbo reads back at
// its size and with its sampling factors.
#include "support/photo.h"

#include <gtest/gtest.h>

#include "support/libjpeg_codec.h"

namespace {

TEST(TestSupport, EveryPhotoReadsBackAtItsSizeAndSampling) {
    for (const test_support::Sampling& sampling : test_support::SAMPLINGS) {
        SCOPED_TRACE(sampling.name);
        const std::string jpeg = test_support::encode(sampling, 17, 9);
        test_support::ReferenceDecompressor reader(jpeg);
        EXPECT_EQ(reader.cinfo.image_width, 17u);
        EXPECT_EQ(reader.cinfo.image_height, 9u);
        ASSERT_EQ(reader.cinfo.num_components, sampling.components);
        for (int c = 0; c < sampling.components; ++c) {
            EXPECT_EQ(reader.cinfo.comp_info[c].h_samp_factor, sampling.h[c]);
            EXPECT_EQ(reader.cinfo.comp_info[c].v_samp_factor, sampling.v[c]);
        }
    }
}

}  // namespace
