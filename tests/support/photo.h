// Photos encoded at test time by libjpeg-turbo: one encoder for every sampling case the
// program has routines for, the same bytes for the same arguments.
#pragma once

#include <string>

namespace test_support {

struct Sampling {
    const char* name;
    int components;
    int h[3], v[3];
};

inline constexpr Sampling SAMPLINGS[] = {
    {"1x1", 3, {1, 1, 1}, {1, 1, 1}},          {"2x1", 3, {2, 1, 1}, {1, 1, 1}},
    {"2x2", 3, {2, 1, 1}, {2, 1, 1}},          {"general 1x2", 3, {1, 1, 1}, {2, 1, 1}},
    {"general 4x1", 3, {4, 1, 1}, {1, 1, 1}},  {"general 2x2 chroma 2x1", 3, {2, 2, 2}, {2, 1, 1}},
    {"grey", 1, {1, 1, 1}, {1, 1, 1}},
};
inline constexpr const Sampling& SAMPLING_2X2 = SAMPLINGS[2];

// The test pattern of this seed, width x height, encoded at quality 90 in this sampling.
std::string encode(const Sampling& sampling, int width, int height, unsigned seed = 3);

}  // namespace test_support
