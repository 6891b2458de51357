#include "host/png_files.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "host/library_calls.h"
#include "machine/screen_composer.h"

namespace host {

namespace {

// libpng and the libraries it pulls in are loaded only for a run that writes a picture: loading
// them at every start would cost each process about a third of a millisecond.
struct PngLibrary {
    decltype(&png_create_write_struct) create_write_struct;
    decltype(&png_create_info_struct) create_info_struct;
    decltype(&png_set_longjmp_fn) set_longjmp_fn;
    decltype(&png_init_io) init_io;
    decltype(&png_set_IHDR) set_IHDR;
    decltype(&png_write_info) write_info;
    decltype(&png_write_row) write_row;
    decltype(&png_write_end) write_end;
    decltype(&png_destroy_write_struct) destroy_write_struct;
    decltype(&png_longjmp) longjmp;
};

const PngLibrary* png_library(const char*& error) {
    return library_calls<PngLibrary>(
        "libpng16.so.16",
        [](void* library, PngLibrary& calls) {
            return look_up(library, "png_create_write_struct", calls.create_write_struct) &&
                   look_up(library, "png_create_info_struct", calls.create_info_struct) &&
                   look_up(library, "png_set_longjmp_fn", calls.set_longjmp_fn) &&
                   look_up(library, "png_init_io", calls.init_io) && look_up(library, "png_set_IHDR", calls.set_IHDR) &&
                   look_up(library, "png_write_info", calls.write_info) &&
                   look_up(library, "png_write_row", calls.write_row) &&
                   look_up(library, "png_write_end", calls.write_end) &&
                   look_up(library, "png_destroy_write_struct", calls.destroy_write_struct) &&
                   look_up(library, "png_longjmp", calls.longjmp);
        },
        error);
}

// libpng's own handlers print "libpng error: ..." on standard error beside the host's message,
// which already says what could not be written; these say nothing. An error must not return.
void quiet_error(png_structp png, png_const_charp) {
    const char* error = nullptr;
    png_library(error)->longjmp(png, 1);
}
void quiet_warning(png_structp, png_const_charp) {}

bool write_png(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rgb) {
    const char* error = nullptr;
    const PngLibrary* png_calls = png_library(error);
    if (png_calls == nullptr) return false;
    const PngLibrary& lib = *png_calls;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = lib.create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
    png_infop info = png != nullptr ? lib.create_info_struct(png) : nullptr;
    bool written = false;
    // What png_jmpbuf does, through the library's call.
    if (info != nullptr && setjmp(*lib.set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf))) == 0) {
        lib.init_io(png, file);
        lib.set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        lib.write_info(png, info);
        for (uint32_t y = 0; y < height; ++y) lib.write_row(png, rgb + static_cast<size_t>(y) * width * 3);
        lib.write_end(png, nullptr);
        written = true;
    }
    lib.destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && written;
}

}  // namespace

bool can_write_png(std::string& error) {
    const char* load_error = nullptr;
    if (png_library(load_error) != nullptr) return true;
    error = std::string("cannot load libpng: ") + (load_error != nullptr ? load_error : "");
    return false;
}

bool write_snapshot(const machine::Machine& machine, const std::string& path) {
    std::vector<uint8_t> screen(machine::BoardDevice::SCREEN_WIDTH * machine::BoardDevice::SCREEN_HEIGHT * 3);
    machine::compose_screen(machine, screen.data());
    return write_png(path, machine::BoardDevice::SCREEN_WIDTH, machine::BoardDevice::SCREEN_HEIGHT, screen.data());
}

bool write_frame_dump(const machine::BoardDevice& board, const std::string& path) {
    return write_png(path, board.display().frame_width, board.display().frame_lines, board.frame_pixels());
}

}  // namespace host
