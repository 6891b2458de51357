#include "output/display_setup.h"

#include <algorithm>
#include <array>

#include "services/exit_codes.h"
#include "services/text_output.h"
#include "services/way_out.h"
#include "board/board_driver.h"
#include "ems/ems_line_store.h"
#include "services/decoder_state.h"
#include "services/output_mode.h"
#include "platform/platform.h"

namespace board {
namespace {

using jpeg::state;

// Frame sizes the board is set to, in the order they are tried: the board's memory gives each
// width this many lines.
constexpr std::array<FrameSize, 6> FRAME_SIZES{{
    {640, 808}, {768, 672}, {896, 576}, {1024, 504}, {1152, 448}, {1280, 400}}};

// What the set-up keeps from one file of a run to the next.
struct RunState {
    bool board_init_pending = true;  // the board is detected and loaded at the first set-up only
};
RunState run;

void initialise_board() {
    int16_t status = BOARD_NOT_FOUND;
    // A board left running by an earlier run in exit mode 1 answers at once and is used as it is.
    if (state.exit_mode == 1) status = set_display_mode(0);
    if (state.exit_mode != 1 || status != BOARD_OK) status = init_board(-1);
    if (status == BOARD_NOT_FOUND) app::fail(app::EXIT_BOARD_OR_IMAGE, "Ｃｈｒｏｍａｐｌａｎｅがありません\n");
    if (status == BOARD_TIMEOUT || status == BOARD_VERIFY_FAILED)
        app::fail(app::EXIT_BOARD_OR_IMAGE, "Ｃｈｒｏｍａｐｌａｎｅの初期化で異常が発生しました\n");
    run.board_init_pending = false;
}

void configure_frame() {
    set_frame_width(state.frame_width);
    set_frame_height(state.frame_height);
    set_display_mode(1);
    set_origin(0, 0);
    set_zoom(1, 1);
    set_display_rect(0, 0, 639, 399);
    select_cursor(0, 0);
}

// The board fills on its own; the wait has no limit, as a board that never finishes leaves
// nothing sensible to draw into anyway.
void clear_frame() {
    fill_rect(0, 0, static_cast<int16_t>(state.frame_width - 1), static_cast<int16_t>(state.frame_height - 1), 0, 0, 0);
    wait_while_busy();
}

}  // namespace

void reset_display_setup() { run = RunState{}; }

PictureSize picture_size(int16_t& output_mode, int16_t image_width, int16_t image_height) {
    const output::Reduction reduction = output::output_mode(output_mode).reduction;
    const int16_t scale = output::fit_scale(reduction, image_width, image_height);
    // A fit mode whose picture needs no reduction draws it as colour full size.
    if (scale == 0 && (reduction == output::Reduction::fit_width || reduction == output::Reduction::fit_screen))
        output_mode = output::MODE_COLOUR;
    const output::Reduction drawn = output::output_mode(output_mode).reduction;
    return {output::drawn_columns(drawn, image_width, scale), output::drawn_lines(drawn, image_height, scale), scale};
}

FrameSize choose_frame_size(int32_t picture_width, int16_t max_frame_width) {
    for (const FrameSize& size : FRAME_SIZES)
        if (picture_width <= size.width || max_frame_width <= size.width) return size;
    return FRAME_SIZES.back();
}

int16_t settle_screen_offset(int16_t requested, int32_t picture_width, int16_t frame_width, int16_t mcu_width,
                             bool block_mode) {
    if (picture_width <= frame_width) return 0;
    int32_t offset = requested;
    // A negative offset shows the right-hand end.
    if (offset + frame_width >= picture_width || offset < 0) offset = picture_width - frame_width;
    if (block_mode) offset -= offset % mcu_width;
    return static_cast<int16_t>(offset);
}

void setup_display() {
    const PictureSize picture = picture_size(state.output_mode, state.image_width, state.image_height);
    platform::graphics_display_off();

    const FrameSize frame = choose_frame_size(picture.width, state.max_frame_width);
    state.frame_width = frame.width;
    state.frame_height = frame.lines;

    state.display_width = static_cast<int16_t>(std::min<int32_t>(picture.width, frame.width));
    state.display_height = static_cast<int16_t>(std::min<int32_t>(picture.lines, frame.lines));
    if (picture.lines > frame.lines && state.key_wait != 0 && state.info_level > 0 && state.multi_image == 0) {
        state.display_height = static_cast<int16_t>(picture.lines);
        if (ems::ems_setup() != 0) state.display_height = frame.lines;
    }

    if (run.board_init_pending) initialise_board();
    configure_frame();
    if (state.clear_mode == 2 || (state.clear_mode == 1 && (picture.width < 640 || picture.lines < 400))) clear_frame();

    const output::OutputMode& mode = output::output_mode(state.output_mode);
    state.screen_offset = settle_screen_offset(state.screen_offset, picture.width, frame.width,
                                               static_cast<int16_t>(8 * state.max_h_samp), mode.draws_blocks);

    // Only a fit mode that reduces has a scale; the fit writers and the Viewer read it.
    if (picture.scale != 0) state.scale_x = state.scale_y = picture.scale;
    if (mode.lists_size) app::print("縮小サイズ = %d X %d\n", state.display_width, state.display_height);

    app::take_over_keys();
}

}  // namespace board
