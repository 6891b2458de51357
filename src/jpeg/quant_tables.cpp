#include "jpeg/quant_tables.h"

#include "services/exit_codes.h"
#include "services/text_output.h"
#include "services/way_out.h"
#include "jpeg/byte_reader.h"
#include "jpeg/fixed_point.h"
#include "jpeg/zigzag.h"

namespace jpeg {
namespace {

void list_table(int id, int precision_code, const QuantTable& table) {
    app::print("    : ID = %X , Prec = %dbits\n", id, (precision_code + 1) * 8);
    for (int r = 0; r < 8; ++r) {
        int v[8];
        for (int c = 0; c < 8; ++c) v[c] = table.values[NATURAL_TO_ZIGZAG[8 * r + c]] / 16;
        app::print("    : %4d%4d%4d%4d%4d%4d%4d%4d\n", v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    }
}

}  // namespace

void read_dqt_segment() {
    const uint16_t length = read_segment_length();
    if (length > SEGMENT_LIMIT) {
        app::fail(app::EXIT_BAD_DATA, "ＤＱＴのパラメタ域が長すぎます(%u)。\n", static_cast<unsigned>(length));
    }
    read_bytes(length);
    if (state.info_level >= 2) app::print("DQT : length=%u\n", static_cast<unsigned>(length));

    const uint8_t* p = state.param_buffer;
    uint16_t remaining = length;
    while (remaining > 64) {
        const int id = p[0] & 15;
        if (id > 3) {
            app::fail(app::EXIT_BAD_DATA, "量子化テーブルの番号(%d)が異常です。\n", id);
        }
        const int precision_code = p[0] >> 4;
        if (precision_code > 1) {
            app::fail(app::EXIT_BAD_DATA, "量子化テーブルの精度(%d)が異常です。\n", precision_code);
        }
        const uint16_t entry_size = precision_code == 0 ? 65 : 129;
        // An entry that claims more bytes than the segment still holds would be read from
        // beyond it; it is refused as corrupt.
        if (entry_size > remaining) {
            app::fail(app::EXIT_BAD_DATA, "量子化テーブルの長さ(%u)が異常です。\n", static_cast<unsigned>(remaining));
        }
        QuantTable& table = state.quant_tables[id];
        for (int k = 0; k < 64; ++k) {
            const int32_t value = precision_code == 0 ? p[1 + k] : get_u16(p + 1 + 2 * k);
            table.values[k] = wrap16(value * 16);
            table.transposed[TRANSPOSED_ZIGZAG_ORDER[k]] = table.values[k];
        }
        table.loaded = -1;
        if (state.info_level >= 3) list_table(id, precision_code, table);
        p += entry_size;
        remaining = static_cast<uint16_t>(remaining - entry_size);
    }
}

}  // namespace jpeg
