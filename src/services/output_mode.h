// The output modes (-m), one row each: how a decoded picture is drawn into the frame. Whatever
// sets one mode apart from another is read from its row: the display set-up takes the
// picture's size, the frame's first column and the listed size from it, the Viewer the
// picture's height, the band writers the columns they send, the scan driver whether codes are
// read and dropped, the Huffman tables whether AC codes are ever decoded. A new mode is one row
// here, one band writer (output/band_writers.h) and one case in the scan driver's choice of
// routines (file_decoding/scan_driver.cpp); the table's test runs every row and holds it to what it says.
#pragma once

#include <algorithm>
#include <cstdint>

namespace output {

// How the picture's size is reduced as drawn.
enum class Reduction : uint8_t { none, half, eighth, fit_width, fit_screen };

struct OutputMode {
    int16_t number;        // the -m value
    Reduction reduction;
    bool draws_blocks;     // each MCU straight into the frame, with no band; the frame starts on an MCU's edge
    bool dc_terms_only;    // one value per block, its DC term: the AC codes are read and dropped
    bool drops_colour;     // the first component alone as grey: the others' codes are read and dropped
    bool lists_size;       // the listing gives the picture's size as drawn ("縮小サイズ")
};

constexpr int16_t MODE_COLOUR = 0;
constexpr int16_t MODE_MONOCHROME = 1;
constexpr int16_t MODE_HALF = 2;
constexpr int16_t MODE_BLOCK = 3;
constexpr int16_t MODE_FIT_WIDTH = 5;
constexpr int16_t MODE_FIT_SCREEN = 6;
constexpr int16_t MODE_EIGHTH = 8;

constexpr OutputMode OUTPUT_MODES[] = {
    // -m             reduction              blocks  DC only  grey   size listed
    {MODE_COLOUR,     Reduction::none,       false,  false,   false, false},
    {MODE_MONOCHROME, Reduction::none,       false,  false,   true,  false},
    {MODE_HALF,       Reduction::half,       false,  false,   false, true},
    {MODE_BLOCK,      Reduction::none,       true,   false,   false, false},
    {MODE_FIT_WIDTH,  Reduction::fit_width,  false,  false,   false, true},
    {MODE_FIT_SCREEN, Reduction::fit_screen, false,  false,   false, true},
    {MODE_EIGHTH,     Reduction::eighth,     false,  true,    false, false},
};

// nullptr for a number that is no mode.
constexpr const OutputMode* find_output_mode(int16_t number) {
    for (const OutputMode& mode : OUTPUT_MODES)
        if (mode.number == number) return &mode;
    return nullptr;
}

constexpr bool is_output_mode(int16_t number) { return find_output_mode(number) != nullptr; }

// The row of the mode in force. The command line lets no other number through; one that is no
// mode all the same is drawn as full size by the set-up, and the scan driver refuses it before
// its first band.
constexpr const OutputMode& output_mode(int16_t number) {
    const OutputMode* mode = find_output_mode(number);
    return mode != nullptr ? *mode : OUTPUT_MODES[0];
}

// The fit modes' reduction of an image, in 1/128: the largest that brings it within 640 columns
// (and 400 lines, to fit the screen), 0 where it fits already. 0 in every other mode.
constexpr int16_t fit_scale(Reduction reduction, int32_t width, int32_t lines) {
    switch (reduction) {
    case Reduction::fit_width:
        return static_cast<int16_t>(width <= 640 ? 0 : 81920 / width);
    case Reduction::fit_screen:
        return static_cast<int16_t>(width <= 640 && lines <= 400 ? 0 : std::min(81920 / width, 51200 / lines));
    default:
        return 0;
    }
}

// The size rules: image columns or lines as the mode draws them, scale the fit scale of that
// direction (scale_x, scale_y), which only the fit modes read. Half size drops an odd last
// column or line, one-eighth keeps the part block at the edge, a fit mode keeps its part pixel.
constexpr int32_t drawn_samples(Reduction reduction, int32_t samples, int32_t scale) {
    switch (reduction) {
    case Reduction::none:
        break;
    case Reduction::half:
        return samples / 2;
    case Reduction::eighth:
        return (samples + 7) / 8;
    case Reduction::fit_width:
    case Reduction::fit_screen:
        return (scale * samples + 127) / 128;
    }
    return samples;
}
constexpr int32_t drawn_columns(Reduction reduction, int32_t columns, int32_t scale_x = 0) {
    return drawn_samples(reduction, columns, scale_x);
}
constexpr int32_t drawn_lines(Reduction reduction, int32_t lines, int32_t scale_y = 0) {
    return drawn_samples(reduction, lines, scale_y);
}

}  // namespace output
