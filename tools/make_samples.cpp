// Makes the sample pictures of the quick start, drawn here and encoded with libjpeg-turbo:
//   chart.jpg    1280 x 960, sampling 2x2: colour bars, hue sweep, ramps, rings, a grid
//   grey.jpg     1024 x 768, one component: rings, ramps, a checkerboard
//   restart.jpg  960 x 720, sampling 1x1, a restart marker every 8 MCUs: colour plasma
//   tall.jpg     800 x 3000, sampling 2x1: a sky with a numbered ruler every 100 lines, taller
//                than any frame, so that the Viewer scrolls it through expanded memory
// Usage: make_samples DIRECTORY
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/libjpeg_codec.h"

namespace {

constexpr double PI = 3.14159265358979323846;

struct Picture {
    int width;
    int height;
    int components;
    std::vector<uint8_t> pixels;

    Picture(int w, int h, int c) : width(w), height(h), components(c), pixels(static_cast<size_t>(w) * h * c) {}
    uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * components]; }
    void set(int x, int y, std::array<uint8_t, 3> rgb) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = at(x, y);
        if (components == 1) p[0] = static_cast<uint8_t>((rgb[0] * 77 + rgb[1] * 150 + rgb[2] * 29) >> 8);
        else std::copy(rgb.begin(), rgb.end(), p);
    }
    void fill(int x0, int y0, int x1, int y1, std::array<uint8_t, 3> rgb) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) set(x, y, rgb);
    }
};

uint8_t clamp(double value) { return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0)); }

// Hue 0..1 at full saturation, scaled by `value` 0..1.
std::array<uint8_t, 3> hue(double h, double value = 1.0) {
    double r = std::clamp(std::fabs(h * 6 - 3) - 1, 0.0, 1.0);
    double g = std::clamp(2 - std::fabs(h * 6 - 2), 0.0, 1.0);
    double b = std::clamp(2 - std::fabs(h * 6 - 4), 0.0, 1.0);
    return {clamp(r * value * 255), clamp(g * value * 255), clamp(b * value * 255)};
}

// Digits 0-9 in a 5 x 7 cell, one row per byte, high bit on the left.
constexpr std::array<std::array<uint8_t, 7>, 10> DIGITS{{
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
}};

void draw_number(Picture& picture, int x, int y, int number, int size, std::array<uint8_t, 3> rgb) {
    std::string text = std::to_string(number);
    for (char digit : text) {
        const auto& rows = DIGITS[static_cast<size_t>(digit - '0')];
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column)
                if ((rows[static_cast<size_t>(row)] >> (4 - column)) & 1)
                    picture.fill(x + column * size, y + row * size, x + (column + 1) * size, y + (row + 1) * size, rgb);
        x += 6 * size;
    }
}

Picture chart() {
    Picture p(1280, 960, 3);
    constexpr std::array<std::array<uint8_t, 3>, 8> BARS{{{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                                          {255, 0, 255}, {255, 0, 0}, {0, 0, 255}, {0, 0, 0}}};
    for (int i = 0; i < 8; ++i) p.fill(i * 160, 0, (i + 1) * 160, 240, BARS[static_cast<size_t>(i)]);
    for (int y = 240; y < 480; ++y)
        for (int x = 0; x < 1280; ++x) p.set(x, y, hue(x / 1280.0, 1.0 - (y - 240) / 300.0));
    for (int step = 0; step < 16; ++step) {
        auto level = static_cast<uint8_t>(step * 17);
        p.fill(step * 40, 480, (step + 1) * 40, 720, {level, level, level});
    }
    for (int y = 480; y < 720; ++y)
        for (int x = 640; x < 1280; ++x) {
            double dx = x - 960, dy = y - 600;
            auto v = clamp(127.5 + 127.5 * std::cos((dx * dx + dy * dy) / 900.0));
            p.set(x, y, {v, v, v});
        }
    for (int y = 720; y < 960; ++y)
        for (int x = 0; x < 1280; ++x) {
            auto ramp = static_cast<uint8_t>(x * 255 / 1279);
            int band = (y - 720) / 80;
            p.set(x, y, {band == 0 ? ramp : uint8_t{0}, band == 1 ? ramp : uint8_t{0}, band == 2 ? ramp : uint8_t{0}});
        }
    for (int x = 0; x < 1280; x += 64) p.fill(x, 0, x + 1, 960, {128, 128, 128});
    for (int y = 0; y < 960; y += 64) p.fill(0, y, 1280, y + 1, {128, 128, 128});
    for (int a = 0; a < 4000; ++a) {
        double t = a * 2 * PI / 4000;
        for (int w = 0; w < 4; ++w)
            p.set(640 + static_cast<int>((400 + w) * std::cos(t)), 480 + static_cast<int>((400 + w) * std::sin(t)),
                  {255, 255, 255});
    }
    return p;
}

Picture grey() {
    Picture p(1024, 768, 1);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            double dx = x - 512, dy = y - 384;
            double r = std::sqrt(dx * dx + dy * dy);
            double v = r < 300 ? 127.5 + 127.5 * std::sin(r / 12.0) : (x / 32 + y / 32) % 2 ? 200 : 55;
            if (y > 700) v = x * 255.0 / 1023;
            p.at(x, y)[0] = clamp(v);
        }
    return p;
}

Picture restart() {
    Picture p(960, 720, 3);
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 960; ++x) {
            double v = std::sin(x / 41.0) + std::sin(y / 29.0) + std::sin((x + y) / 57.0) +
                       std::sin(std::sqrt((x - 480.0) * (x - 480.0) + (y - 360.0) * (y - 360.0)) / 23.0);
            p.set(x, y, hue(std::fmod(v / 8.0 + 1.0, 1.0)));
        }
    return p;
}

Picture tall() {
    Picture p(800, 3000, 3);
    for (int y = 0; y < 3000; ++y) {
        double t = y / 2999.0;  // deep blue at the top to orange at the bottom
        std::array<uint8_t, 3> sky{clamp(20 + 220 * t), clamp(30 + 110 * t), clamp(120 - 90 * t)};
        for (int x = 0; x < 800; ++x) {
            bool stripe = ((x + y) / 40) % 2 == 0 && x > 600;
            p.set(x, y, stripe ? std::array<uint8_t, 3>{clamp(sky[0] * 0.6), clamp(sky[1] * 0.6), clamp(sky[2] * 0.6)} : sky);
        }
    }
    for (int y = 0; y < 3000; y += 10) p.fill(0, y, y % 100 == 0 ? 60 : y % 50 == 0 ? 40 : 20, y + 2, {255, 255, 255});
    for (int y = 100; y < 3000; y += 100) {
        p.fill(60, y, 800, y + 2, {255, 255, 255});
        draw_number(p, 80, y + 10, y, 6, {255, 255, 255});
    }
    return p;
}

bool write(const std::filesystem::path& path, const Picture& picture, std::array<int, 2> luma_sampling,
           int restart_interval) {
    test_support::EncodeOptions options;
    options.width = picture.width;
    options.height = picture.height;
    options.components = picture.components;
    options.h_samp[0] = luma_sampling[0];
    options.v_samp[0] = luma_sampling[1];
    options.quality = 90;
    options.restart_interval = restart_interval;
    std::string jpeg = test_support::encode_jpeg(options, picture.pixels);
    std::ofstream out(path, std::ios::binary);
    out.write(jpeg.data(), static_cast<std::streamsize>(jpeg.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples DIRECTORY\n");
        return 2;
    }
    std::filesystem::path directory = argv[1];
    std::filesystem::create_directories(directory);
    bool ok = write(directory / "chart.jpg", chart(), {2, 2}, 0) && write(directory / "grey.jpg", grey(), {1, 1}, 0) &&
              write(directory / "restart.jpg", restart(), {1, 1}, 8) && write(directory / "tall.jpg", tall(), {2, 1}, 0);
    if (!ok) std::fprintf(stderr, "make_samples: cannot write into %s\n", argv[1]);
    return ok ? 0 : 1;
}
