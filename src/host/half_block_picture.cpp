#include "host/half_block_picture.h"

#include <algorithm>
#include <array>

#include "machine/board_device.h"

namespace host {
namespace {

constexpr int SCREEN_WIDTH = machine::BoardDevice::SCREEN_WIDTH;
constexpr int SCREEN_HEIGHT = machine::BoardDevice::SCREEN_HEIGHT;

using Rgb = std::array<uint8_t, 3>;

// The source pixels [first, last) that target pixel `index` of `target` covers in `source`.
struct Span {
    int first;
    int last;
};

constexpr Span covered(int index, int target, int source) {
    int first = index * source / target;
    int last = std::max(first + 1, (index + 1) * source / target);
    return {first, last};
}

Rgb average(const uint8_t* screen, Span xs, Span ys) {
    std::array<uint32_t, 3> sum{};
    for (int y = ys.first; y < ys.last; ++y) {
        const uint8_t* pixel = screen + (y * SCREEN_WIDTH + xs.first) * 3;
        for (int x = xs.first; x < xs.last; ++x, pixel += 3) {
            sum[0] += pixel[0];
            sum[1] += pixel[1];
            sum[2] += pixel[2];
        }
    }
    uint32_t count = static_cast<uint32_t>((xs.last - xs.first) * (ys.last - ys.first));
    return {static_cast<uint8_t>(sum[0] / count), static_cast<uint8_t>(sum[1] / count),
            static_cast<uint8_t>(sum[2] / count)};
}

void append_number(int value, std::string& out) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) out += digits[--count];
}

// "ESC [ <layer>;2;R;G;B m": layer 38 is the foreground, 48 the background.
void append_colour(int layer, const Rgb& colour, std::string& out) {
    out += "\x1b[";
    append_number(layer, out);
    out += ";2";
    for (uint8_t channel : colour) {
        out += ';';
        append_number(channel, out);
    }
    out += 'm';
}

}  // namespace

void append_half_block_picture(const uint8_t* screen, int columns, int rows, std::string& out) {
    if (columns <= 0 || rows <= 0) return;
    // Picture size in target pixels: two per cell vertically.
    int width = columns;
    int height = columns * SCREEN_HEIGHT / SCREEN_WIDTH;
    if (height > rows * 2) {
        height = rows * 2;
        width = std::max(1, height * SCREEN_WIDTH / SCREEN_HEIGHT);
    }
    height = std::max(1, height);
    int cell_rows = (height + 1) / 2;
    int left = (columns - width) / 2;
    int top = (rows - cell_rows) / 2;

    for (int row = 0; row < cell_rows; ++row) {
        out += "\x1b[";
        append_number(top + row + 1, out);
        out += ';';
        append_number(left + 1, out);
        out += 'H';
        Span upper = covered(row * 2, height, SCREEN_HEIGHT);
        bool has_lower = row * 2 + 1 < height;
        Span lower = has_lower ? covered(row * 2 + 1, height, SCREEN_HEIGHT) : upper;
        // A fresh line starts with no colour known, so that its first cell sets both.
        Rgb foreground{};
        Rgb background{};
        bool known = false;
        if (!has_lower) out += "\x1b[49m";
        for (int column = 0; column < width; ++column) {
            Span xs = covered(column, width, SCREEN_WIDTH);
            Rgb top_colour = average(screen, xs, upper);
            if (!known || top_colour != foreground) append_colour(38, top_colour, out);
            foreground = top_colour;
            if (has_lower) {
                Rgb bottom_colour = average(screen, xs, lower);
                if (!known || bottom_colour != background) append_colour(48, bottom_colour, out);
                background = bottom_colour;
            }
            known = true;
            out += "\xe2\x96\x80";  // U+2580 UPPER HALF BLOCK
        }
        out += "\x1b[0m";
    }
}

}  // namespace host
