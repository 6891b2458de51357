#include <array>
#include <cstring>
#include <string_view>

#include "services/exit_codes.h"
#include "app/program_driver.h"
#include "services/text_output.h"
#include "services/way_out.h"
#include "services/decoder_state.h"
#include "file_decoding/marker_loop.h"
#include "platform/platform.h"
#include "shift_jis/shift_jis.h"
#include "viewer/viewer.h"

namespace app {
namespace {

using jpeg::state;

// The path of the file being processed is built in the ByteReader's parameter buffer; decoding
// overwrites it, so the path of every further file is built again from its parts.
constexpr size_t PATH_ROOM = sizeof state.param_buffer;
using PathRoom = std::array<char, PATH_ROOM>;

// first + second, NUL-terminated, into room; nullptr when that does not fit.
char* join(char* room, std::string_view first, std::string_view second) {
    if (first.size() + second.size() >= PATH_ROOM) return nullptr;
    std::memcpy(room, first.data(), first.size());
    std::memcpy(room + first.size(), second.data(), second.size());
    room[first.size() + second.size()] = '\0';
    return room;
}

char* path_buffer() { return reinterpret_cast<char*>(state.param_buffer); }

[[noreturn]] void cannot_open() { fail(EXIT_BAD_COMMAND, "ＪＰＥＧファイルをオープンできません。\n"); }

}  // namespace

void run_file(char* path, bool first) {
    state.file_handle = path != nullptr ? platform::dos_open_read(path) : int16_t{-1};
    if (state.file_handle < 0) {
        if (first) cannot_open();
        return;
    }
    shift_jis::make_printable({path, std::strlen(path)}, shift_jis::TextLayout::one_line);
    print(first ? "ファイル名 = %s\n" : "\nファイル名 = %s\n", path);
    jpeg::decode_file();
    platform::dos_close(state.file_handle);
    if (state.key_wait != 0 && state.info_level > 0) {
        if (state.ems_handle != 0)
            viewer::view_with_ems();
        else
            viewer::view_plain();
    }
    give_back();
}

void run_single_file(const FileName& name) { run_file(join(path_buffer(), name.text, name.extension), true); }

void run_wildcard(const FileName& name) {
    PathRoom pattern;
    if (join(pattern.data(), name.text, name.extension) == nullptr) cannot_open();
    std::string_view prefix(pattern.data(), name.directory_end);
    int16_t output_mode = state.output_mode;
    int16_t screen_offset = state.screen_offset;

    platform::FindRecord found;
    if (!platform::dos_find_first(pattern.data(), 0, found)) {
        fail(EXIT_BAD_COMMAND, "ファイルが見つかりません。\n");
    }
    run_file(join(path_buffer(), prefix, found.name), true);
    // ESC in the Viewer ends the whole sequence.
    while (state.last_key != ESC_KEY && platform::dos_find_next(found)) {
        state.output_mode = output_mode;
        state.screen_offset = screen_offset;
        jpeg::clear_for_file();
        run_file(join(path_buffer(), prefix, found.name), false);
    }
}

}  // namespace app
