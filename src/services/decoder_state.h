// The program's one global record: options, frame and scan headers, tables, bit-reader and
// restart state, the block array of one MCU, the band row pointers, display geometry, EMS
// fields and the file buffers. What starts again, and when, is cleared by the functions below
// the record, each beside the others: the whole of it for a run, the fields of one file's
// reading and drawing for a further file, those of one image's decoding for a further image;
// and a Huffman table's slot for a new definition.
#pragma once

#include <cstdint>

namespace jpeg {

constexpr int READ_BUFFER_SIZE = 16384;
constexpr int SEGMENT_LIMIT = 4096;
constexpr int END_OF_DATA = -1;
constexpr int FAST_LOOKUP_LIMIT = 1024;
constexpr int LOOKAHEAD_BITS = 10;
constexpr int SKIP_LOOKAHEAD_BITS = 12;
constexpr int SKIP_ENTRY_MAX_BITS = 15;  // the most an entry of the skip lookahead takes
constexpr int MAX_BAND_ROWS = 32;
constexpr int FIT_COLUMNS = 640;

// One component of the frame header. Written by the frame header parser; dc_pred by the
// entropy decoder.
struct ComponentInfo {
    int16_t id;        // component identifier, 0 to 255
    int16_t h_samp;    // horizontal sampling factor, 1 to 4
    int16_t v_samp;    // vertical sampling factor, 1 to 4
    int16_t quant_id;  // quantisation table, 0 to 3
    int16_t dc_pred;   // DC predictor; zeroed for each image (clear_for_image) and at each restart
};

// One component of the scan header. Written by the scan header parser.
struct ScanComponent {
    int16_t id;          // component identifier as the scan names it
    int16_t dc_table;    // DC Huffman table, 0 or 1 after the checks
    int16_t ac_table;    // AC Huffman table, 0 or 1 after the checks
    int16_t comp_index;  // index into DecoderState::components of the component with this id
};

// An entry of a HuffTable's pair lookahead (jpeg/huffman_lookahead.h): in fields of their own, so
// that the pair loop loads each straight from the table.
struct alignas(8) PairEntry {
    uint8_t length;           // 0: no entry
    uint8_t first_position;
    int16_t first_value;
    int16_t second_value;
    uint8_t second_position;
    uint8_t advance;
    friend bool operator==(const PairEntry&, const PairEntry&) = default;
};

struct HuffTable {
    int16_t loaded;
    int16_t first_length_index;
    // The length index the bit-by-bit steps of a code the lookahead does not have start from
    // (jpeg/huffman_lookahead.h); left as first_length_index or lower, they take the same steps.
    int16_t long_code_start;
    uint16_t counts[16];
    uint16_t min_code[16];
    uint16_t code_limit[16];
    uint16_t value_index[16];
    uint16_t fast_symbol[FAST_LOOKUP_LIMIT];
    uint16_t symbols[256];  // a DC slot uses the first 16
    uint16_t lookahead[1 << LOOKAHEAD_BITS];  // jpeg/huffman_lookahead.h
    bool pair_lookahead_filled;  // written whole by the definition in the slot; all zero when not
    bool skip_lookahead_filled;  // written whole for the definition in the slot, at its first scan that drops codes
    // The two largest, last: a definition clears the fields before them (clear_for_definition),
    // and each is written where it is used, so that the pages of one a run never uses (any of a
    // DC slot, the skip lookahead of a run that drops no codes) are never touched.
    PairEntry pair_lookahead[1 << LOOKAHEAD_BITS];     // jpeg/huffman_lookahead.h
    uint16_t skip_lookahead[1 << SKIP_LOOKAHEAD_BITS];  // jpeg/huffman_lookahead.h
};

struct QuantTable {
    int16_t loaded;
    int16_t values[64];      // quantiser x 16, zig-zag order
    int16_t transposed[64];  // the same at 8 x column + row, the order block decoding gathers in
};

using Block = int16_t[64];

// Every field is 16-bit where the system counts in 16 bits; pixels and lines are counted in the
// picture as drawn unless a comment says otherwise. "Written by" names the file that sets it.
struct DecoderState {
    // ---- Options: written by app/command_line, read everywhere --------------------------------
    int16_t output_mode;      // -m, an OutputMode (services/output_mode.h); the set-up may turn 5 or 6 into 0
    int16_t max_frame_width;  // -l, upper limit of the frame width in pixels, 640 to 1280
    int16_t screen_offset;    // -o, picture column shown at the screen's left edge; settled by the set-up
    int16_t clear_mode;       // -c, 0 never clear, 1 only for a picture smaller than the screen, 2 always
    int16_t info_level;       // -i, how much is listed; 0 also turns off the Viewer and the line store
    int16_t key_wait;         // -w, 1: the Viewer runs after each file
    int16_t exit_mode;        // -e, 0: the board back to the compatible mode at the end; 1: left running
    int16_t multi_image;      // -y, 0 off, -1 every image of the file, each below the one before

    // ---- The file and its reading: app/file_runs (handle), jpeg/byte_reader (the rest) ---------
    int16_t file_handle;         // the open JPEG file
    int16_t bytes_left;          // bytes of read_buffer not yet handed out; below 0 asks for a refill;
                                 // 0 for each file (clear_for_file), whose first read refills
    const uint8_t* next_byte;    // the next byte of read_buffer to hand out

    // ---- Frame and scan headers: file_decoding/frame_header, file_decoding/scan_header, jpeg/auxiliary_markers (DNL)
    int16_t image_width;      // samples per line of the current frame, 1 to 32767
    int16_t image_height;     // lines of the current frame; a DNL replaces it
    int16_t component_count;  // Nf of the frame, 0 to 4
    int16_t max_h_samp;       // largest horizontal sampling factor of the frame
    int16_t max_v_samp;       // largest vertical sampling factor of the frame
    int16_t image_top;        // line at which the current image starts: the heights of the earlier
                              // images of the file added up (file_decoding/marker_loop), 0 for the first
                              // (clear_for_file)
    ComponentInfo components[4];        // the frame's components, in frame order
    ScanComponent scan_components[4];   // the scan's components, in scan order

    // ---- Tables: jpeg/quant_tables, jpeg/huffman_tables; kept from file to file --------------
    QuantTable quant_tables[4];  // ids 0 to 3
    HuffTable dc_tables[2];      // ids 0 and 1
    HuffTable ac_tables[2];      // ids 0 and 1

    // ---- Entropy decoding: jpeg/bit_reader, jpeg/auxiliary_markers (DRI) ---------------------
    // All four start again for each image, with the DC predictors (clear_for_image).
    uint16_t bit_buffer;         // the bits read ahead, lowest bit_count of them not yet used
    int16_t bit_count;           // unused bits in bit_buffer
    int16_t restart_interval;    // MCUs per restart interval, 0 for none
    int16_t restart_countdown;   // MCUs left before a restart marker is due

    // ---- One MCU and one band: jpeg/block_decoding, file_decoding/scan_driver (band rows) -------------
    Block coef_blocks[4][4][4];       // coefficients of one MCU: [scan component][block column][block row]
    uint8_t* band_rows[MAX_BAND_ROWS];  // the BandBuffer: 8 x max_v_samp far rows of RGB pixels

    // ---- Display geometry: output/display_setup, once per file --------------------------------
    int16_t frame_width;     // width of the board frame in pixels, 640 to 1280
    int16_t frame_height;    // lines of that frame, 808 down to 400
    int16_t display_width;   // pixels per line of what is drawn
    int16_t display_height;  // lines of what is drawn; above frame_height when the line store holds the rest
    int16_t scale_x;         // horizontal reduction of the fit modes, in 1/128
    int16_t scale_y;         // vertical reduction of the fit modes, in 1/128

    // ---- Fit modes: output/fit_writer --------------------------------------------------------
    // They run on through the images of a file, and start from zero for each file (clear_for_file).
    int16_t fit_row_phase;                 // vertical accumulator, in 1/128 of a line
    int16_t fit_rows_out;                  // output lines written so far
    uint16_t column_sums[FIT_COLUMNS][3];  // the pending fitted line: each column's red, green and blue,
                                           // weighted in 1/128 of a row

    // ---- EMS line store: ems/ems_line_store --------------------------------------------------
    int16_t ems_handle;          // handle of the current file's pages, 0 for none; not cleared by
                                 // the give-back, only for the next file (clear_for_file)
    uint16_t ems_frame_segment;  // segment of the EMS page frame
    int16_t ems_pages;           // pages allocated
    int16_t ems_lines;           // picture lines the store and the frame hold together

    // ---- Viewer: viewer/viewer ---------------------------------------------------------------
    int16_t last_key;  // the key that ended the Viewer; 27 (ESC) ends a wildcard run

    // ---- Buffers -----------------------------------------------------------------------------
    uint8_t param_buffer[SEGMENT_LIMIT + 1];  // segment contents (jpeg/byte_reader); also the file's path
                                              // (app/file_runs) and a scratch line (ems, EMS signature)
    uint8_t read_buffer[READ_BUFFER_SIZE];    // the current block of the file (jpeg/byte_reader)
};

extern DecoderState state;

// Whether an image of this many lines, placed at image_top, keeps every picture line number
// within 1 to 32767 lines: the frame header and DNL both hold image_height to it.
inline bool fits_below_image_top(int32_t lines) { return lines > 0 && state.image_top + lines <= INT16_MAX; }

// A run finds every field zero, as a new process does.
void clear_for_run();
// A further file of a wildcard run reads and draws from the start: what one image's decoding
// carries over (clear_for_image), the read buffer's count, the EMS handle, the fit writer's
// fields and image_top. The tables, the frame header and the component table, the display
// geometry and last_key stay: a later file decodes with the tables of an earlier one where it
// does not define them itself.
void clear_for_file();
// A further image of a file, as a further file: the DC predictors, the bit reader and the
// restart interval. The fit writer's fields and image_top run on through the images.
void clear_for_image();
// A new definition in a Huffman table's slot: every field before the two lookaheads. Block
// decoding reads the pair lookahead filled or not, so one that the definition before filled is
// cleared too; the skip lookahead is read only once filled again.
void clear_for_definition(HuffTable& table);

}  // namespace jpeg
