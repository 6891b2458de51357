// A small baseline JPEG writer for the sampling cases libjpeg-turbo will not make (factors
// that do not divide each other). Each component is given as a plane at its own resolution;
// one quantisation table and one pair of Huffman tables serve all components.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct Plane {
    int h_samp = 1;
    int v_samp = 1;
    int width = 0;  // ceil(image width x h_samp / max h_samp)
    int height = 0; // ceil(image height x v_samp / max v_samp)
    std::vector<uint8_t> samples;
};

// The plane of a component with these factors, sampled from one channel of an interleaved
// picture by nearest neighbour.
Plane plane_from_picture(const std::vector<uint8_t>& pixels, int width, int height, int channels, int channel,
                         int h_samp, int v_samp, int max_h, int max_v);

// Blocks are padded by repeating the last sample of each plane. A plane written on its own
// (one component, factors 1x1) gets the same coefficients in every block it shares.
std::string write_baseline_jpeg(int width, int height, const std::vector<Plane>& planes, int quality = 90);

}  // namespace test_support
