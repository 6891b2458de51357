#include "jpeg/byte_reader.h"

#include <cstring>

#include "services/exit_codes.h"
#include "services/way_out.h"
#include "platform/platform.h"

namespace jpeg {
namespace {

int16_t refill() {
    int16_t count = platform::dos_read(state.file_handle, state.read_buffer, READ_BUFFER_SIZE);
    state.next_byte = state.read_buffer;
    state.bytes_left = count;
    return count;
}

}  // namespace

uint8_t refill_or_die() {
    int16_t count = refill();
    // The expanded memory of a picture being drawn goes back on this way out too.
    if (count == 0) app::fail(app::EXIT_BAD_DATA, "ＪＰＥＧファイルが途中で終りました。\n");
    if (count < 0) app::fail(app::EXIT_BAD_DATA, "ＪＰＥＧファイルの読み込み中にエラーが発生しました。\n");
    --state.bytes_left;
    return *state.next_byte++;
}

int16_t refill_or_end() {
    int16_t count = refill();
    if (count <= 0) {
        state.bytes_left = 0;
        return END_OF_DATA;
    }
    --state.bytes_left;
    return *state.next_byte++;
}

// The rest of param_buffer is cleared behind the segment, so that a segment shorter than its
// fields reads zeros where its bytes are missing: the buffer is shared, and what the path, the
// fit writer's scratch row or an earlier segment left in it would otherwise decide the missing
// fields, differently in each output mode. Clearing here, once, covers every segment reader,
// where checking lengths would have to be done, the same way, in each of them; the 4 KiB cost
// once per segment, against a whole file read byte by byte.
void read_bytes(uint16_t n) {
    for (uint16_t i = 0; i < n; ++i) state.param_buffer[i] = read_byte();
    std::memset(state.param_buffer + n, 0, sizeof state.param_buffer - n);
}

void skip_bytes(uint16_t n) {
    for (uint16_t i = 0; i < n; ++i) read_byte();
}

}  // namespace jpeg
