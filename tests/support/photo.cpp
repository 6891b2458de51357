#include "support/photo.h"

#include "support/libjpeg_codec.h"

namespace test_support {

std::string encode(const Sampling& sampling, int width, int height, unsigned seed) {
    EncodeOptions options;
    options.width = width;
    options.height = height;
    options.components = sampling.components;
    for (int n = 0; n < 3; ++n) options.h_samp[n] = sampling.h[n], options.v_samp[n] = sampling.v[n];
    return encode_jpeg(options, test_pattern(width, height, sampling.components, seed));
}

}  // namespace test_support
