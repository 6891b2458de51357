/*
 * Turns the parameters of an SOS marker into state.scan_components and starts the decoding of that
 * scan. Each entry is checked against the tables and frame components already held in the shared
 * decoder state, so those segments must have been read first. Listing and choice of driver come
 * after the checks.
 */
#include "file_decoding/scan_header.h"

#include "services/exit_codes.h"
#include "services/text_output.h"
#include "services/way_out.h"
#include "services/decoder_state.h"
#include "file_decoding/frame_header.h"
#include "file_decoding/scan_driver.h"
#include "jpeg/segment_reader.h"

namespace jpeg {
namespace {

// Only ids 0 and 1 have a slot; any other id was never loaded.
bool huffman_loaded(const HuffTable (&tables)[2], int16_t id) { return id <= 1 && tables[id].loaded != 0; }

// The tables and the frame component that this scan component names must all exist.
void read_scan_component(const uint8_t* entry, ScanComponent& scan_component) {
    scan_component.id = entry[0];
    // One byte holds both ids: 0x10 gives DC table 1 and AC table 0. A nibble cannot be negative,
    // so huffman_loaded needs only an upper bound.
    scan_component.dc_table = static_cast<int16_t>(entry[1] >> 4);
    scan_component.ac_table = static_cast<int16_t>(entry[1] & 0x0F);
    if (!huffman_loaded(state.dc_tables, scan_component.dc_table)) {
        app::fail(app::EXIT_BAD_DATA, "未定義のＤＣハフマンテーブル(%d)を使用しています。\n", scan_component.dc_table);
    }
    if (!huffman_loaded(state.ac_tables, scan_component.ac_table)) {
        app::fail(app::EXIT_BAD_DATA, "未定義のＡＣハフマンテーブル(%d)を使用しています。\n", scan_component.ac_table);
    }
    scan_component.comp_index = find_component(scan_component.id);
    // Has to come before the lookup below, which uses the result as an index.
    if (scan_component.comp_index < 0) {
        app::fail(app::EXIT_BAD_DATA, "未定義の成分(%d)がスキャンに現れました。\n", scan_component.id);
    }
    // JPEG lets a quantization table arrive between frame header and scan, so its absence can be
    // judged only now.
    int16_t quant_id = state.components[scan_component.comp_index].quant_id;
    if (state.quant_tables[quant_id].loaded == 0) {
        app::fail(app::EXIT_BAD_DATA, "未定義の量子化テーブル(%d)を使用しています。\n", quant_id);
    }
}

}  // namespace

void parse_scan_header() {
    read_whole_segment("SOSのパラメタ域が長すぎます(%u)。\n");
    const uint8_t* p = state.param_buffer;
    int16_t scan_count = p[0];
    if (scan_count > 4) {
        app::fail(app::EXIT_BAD_DATA, "スキャンの数(%d)が多すぎます。\n", scan_count);
    }
    // Two bytes an entry after the count byte: i = 2 reads p[5] and p[6].
    for (int16_t i = 0; i < scan_count; ++i) read_scan_component(p + 1 + 2 * i, state.scan_components[i]);

    if (state.info_level >= 2) app::print("SOS : Baseline scan\n");
    if (state.info_level >= 3) {
        app::print("    : スキャン数 %d\n", scan_count);
        for (int16_t i = 0; i < scan_count; ++i) {
            const ScanComponent& scan_component = state.scan_components[i];
            app::print("    : ｺﾝﾎﾟｰﾈﾝﾄID = %d , DCﾊﾌﾏﾝﾃｰﾌﾞﾙID = %d , ACﾊﾌﾏﾝﾃｰﾌﾞﾙID = %d\n", scan_component.id,
                       scan_component.dc_table, scan_component.ac_table);
        }
    }

    // A one-component frame is not interleaved although its counts match: 1 > 1 fails.
    bool interleaved = scan_count == state.component_count && state.component_count > 1;
    if (state.info_level >= 3) app::print(interleaved ? "    : Interleave\n" : "    : Non-interleave\n");
    if (interleaved) {
        decode_interleaved_scan();
    } else {
        decode_single_component_scan();
    }
}

}  // namespace jpeg
