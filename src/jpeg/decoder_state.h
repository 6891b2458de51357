// The program's one global record: options, frame and scan headers, tables, bit-reader and
// restart state, the block array of one MCU, the band row pointers, display geometry, EMS
// fields and the file buffers. Cleared to zero bytes as a whole when a run starts.
#pragma once

#include <cstdint>

namespace jpeg {

constexpr int READ_BUFFER_SIZE = 16384;
constexpr int SEGMENT_LIMIT = 4096;
constexpr int END_OF_DATA = -1;
constexpr int FAST_LOOKUP_LIMIT = 1024;
constexpr int LOOKAHEAD_BITS = 10;
constexpr int SKIP_LOOKAHEAD_BITS = 11;
constexpr int MAX_BAND_ROWS = 32;
constexpr int FIT_COLUMNS = 640;

struct ComponentInfo {
    int16_t id;
    int16_t h_samp;
    int16_t v_samp;
    int16_t quant_id;
    int16_t dc_pred;
};

struct ScanComponent {
    int16_t id;
    int16_t dc_table;
    int16_t ac_table;
    int16_t comp_index;
};

struct HuffTable {
    int16_t loaded;
    int16_t first_length_index;
    uint16_t counts[16];
    uint16_t min_code[16];
    uint16_t code_limit[16];
    uint16_t value_index[16];
    uint16_t fast_symbol[FAST_LOOKUP_LIMIT];
    uint16_t symbols[256];  // a DC slot uses the first 16
    uint16_t lookahead[1 << LOOKAHEAD_BITS];  // jpeg/huffman_lookahead.h
    uint32_t value_lookahead[1 << LOOKAHEAD_BITS];     // jpeg/huffman_lookahead.h
    uint64_t pair_lookahead[1 << LOOKAHEAD_BITS];      // jpeg/huffman_lookahead.h
    uint32_t skip_lookahead[1 << SKIP_LOOKAHEAD_BITS];  // jpeg/huffman_lookahead.h
};

struct QuantTable {
    int16_t loaded;
    int16_t values[64];      // quantiser x 16, zig-zag order
    int16_t transposed[64];  // the same at 8 x column + row, the order block decoding gathers in
};

using Block = int16_t[64];

struct DecoderState {
    int16_t image_width;
    int16_t image_height;
    int16_t display_width;
    int16_t display_height;
    int16_t scale_x;
    int16_t scale_y;
    int16_t fit_row_phase;
    int16_t fit_rows_out;
    int16_t multi_image;
    int16_t image_top;
    int16_t frame_width;
    int16_t frame_height;
    int16_t max_frame_width;
    int16_t component_count;
    int16_t max_h_samp;
    int16_t max_v_samp;
    int16_t restart_interval;
    int16_t restart_countdown;
    uint16_t bit_buffer;
    int16_t bit_count;
    int16_t file_handle;
    int16_t bytes_left;
    const uint8_t* next_byte;
    int16_t ems_handle;
    uint16_t ems_frame_segment;
    int16_t ems_pages;
    int16_t ems_lines;
    int16_t screen_offset;
    int16_t output_mode;
    int16_t info_level;
    int16_t key_wait;
    int16_t clear_mode;
    int16_t last_key;
    int16_t exit_mode;
    ComponentInfo components[4];
    ScanComponent scan_components[4];
    QuantTable quant_tables[4];
    HuffTable dc_tables[2];
    HuffTable ac_tables[2];
    Block coef_blocks[4][4][4];  // [scan component][block column][block row]
    uint8_t* band_rows[MAX_BAND_ROWS];
    uint8_t param_buffer[SEGMENT_LIMIT + 1];
    uint16_t column_sums[FIT_COLUMNS][3];
    uint8_t read_buffer[READ_BUFFER_SIZE];
};

extern DecoderState state;

}  // namespace jpeg
