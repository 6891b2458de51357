#include "host/png_files.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "machine/screen_composer.h"

namespace host {

namespace {

bool write_png(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rgb) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (uint32_t y = 0; y < height; ++y) png_write_row(png, rgb + static_cast<size_t>(y) * width * 3);
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && written;
}

}  // namespace

bool write_snapshot(const machine::Machine& machine, const std::string& path) {
    std::vector<uint8_t> screen(machine::BoardDevice::SCREEN_WIDTH * machine::BoardDevice::SCREEN_HEIGHT * 3);
    machine::compose_screen(machine, screen.data());
    return write_png(path, machine::BoardDevice::SCREEN_WIDTH, machine::BoardDevice::SCREEN_HEIGHT, screen.data());
}

bool write_frame_dump(const machine::BoardDevice& board, const std::string& path) {
    return write_png(path, board.display().frame_width, board.display().frame_lines, board.frame_pixels());
}

}  // namespace host
