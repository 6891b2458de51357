#include "file_decoding/frame_header.h"

#include <algorithm>

#include "services/exit_codes.h"
#include "services/text_output.h"
#include "services/way_out.h"
#include "jpeg/byte_reader.h"
#include "services/decoder_state.h"
#include "jpeg/marker_search.h"
#include "file_decoding/scan_header.h"
#include "jpeg/segment_reader.h"

namespace jpeg {
namespace {

// For each component, in this order: its sampling factors and its quantisation table id.
void read_components(const uint8_t* entries) {
    state.max_h_samp = 0;
    state.max_v_samp = 0;
    for (int16_t i = 0; i < state.component_count; ++i) {
        const uint8_t* entry = entries + 3 * i;
        ComponentInfo& component = state.components[i];
        component.id = entry[0];
        component.h_samp = static_cast<int16_t>(entry[1] >> 4);
        component.v_samp = static_cast<int16_t>(entry[1] & 0x0F);
        component.quant_id = entry[2];
        if (component.h_samp < 1 || component.h_samp > 4) {
            app::fail(app::EXIT_BAD_DATA, "水平方向のサンプリング比の値(%d)が異常です。\n", component.h_samp);
        }
        if (component.v_samp < 1 || component.v_samp > 4) {
            app::fail(app::EXIT_BAD_DATA, "垂直方向のサンプリング比の値(%d)が異常です。\n", component.v_samp);
        }
        if (component.quant_id > 3) {
            app::fail(app::EXIT_BAD_DATA, "量子化テーブルＩＤの値(%d)が異常です。\n", component.quant_id);
        }
        state.max_h_samp = std::max(state.max_h_samp, component.h_samp);
        state.max_v_samp = std::max(state.max_v_samp, component.v_samp);
    }
}

void list_frame(bool extended) {
    if (state.info_level < 2) {
        app::print("画像サイズ = %d X %d\n", state.image_width, state.image_height);
        return;
    }
    app::print(extended ? "SOF1: Extended sequential DCT\n" : "SOF0: Baseline DCT\n");
    app::print("    : 画像サイズ %d X %d\n", state.image_width, state.image_height);
    app::print("    : コンポーネント数 %d\n", state.component_count);
    if (state.info_level < 3) return;
    for (int16_t i = 0; i < state.component_count; ++i) {
        const ComponentInfo& component = state.components[i];
        app::print("    : ｺﾝﾎﾟｰﾈﾝﾄID = %d , 量子化ﾃｰﾌﾞﾙID = %d , sampling比 = (%d,%d)\n", component.id,
                   component.quant_id, component.h_samp, component.v_samp);
    }
    app::print("    : 最大サンプリング比 = (%d,%d)\n", state.max_h_samp, state.max_v_samp);
}

}  // namespace

bool parse_frame_header(bool extended) {
    read_whole_segment("SOFのパラメタ域が長すぎます(%u)。\n");
    const uint8_t* p = state.param_buffer;
    if (p[0] != 8) {
        if (extended) app::fail(app::EXIT_BAD_DATA, "１２ビット精度は未サポートです。\n");
        app::fail(app::EXIT_BAD_DATA, "データ精度の値(%d)が異常です。\n", p[0]);
    }
    state.image_height = static_cast<int16_t>(get_u16(p + 1));
    state.image_width = static_cast<int16_t>(get_u16(p + 3));
    if (state.image_width <= 0 || !fits_below_image_top(state.image_height)) {
        app::fail(app::EXIT_BAD_DATA, "画像サイズ(%d X %d)が異常です。\n", state.image_width, state.image_height);
    }
    state.component_count = p[5];
    if (state.component_count > 4) {
        app::fail(app::EXIT_BAD_DATA, "コンポーネントの数(%d)が多すぎます。\n", state.component_count);
    }
    read_components(p + 6);
    list_frame(extended);

    uint8_t marker = next_marker();
    if (marker == MARKER_SOS) {
        parse_scan_header();
        return true;
    }
    if (marker == MARKER_EOI) {
        app::print("いきなりデータが終わってしまいました。SOSがありません。\n");
        return false;
    }
    app::fail(app::EXIT_BAD_DATA, "予期しないマーカー(%d)が現れました。\n", marker);
}

// The heights of the earlier images of a file add up to the line at which a further image
// starts (with -y); picture line numbers are 16-bit, so the images of one file may not reach
// beyond line 32767 together. For the first image this is the plain check of the height.
int16_t find_component(int16_t id) {
    for (int16_t i = 0; i < state.component_count; ++i) {
        if (state.components[i].id == id) return i;
    }
    return -1;
}

}  // namespace jpeg
