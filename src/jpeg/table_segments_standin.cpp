// Stand-in until the table parsers are built: the segments are skipped.
#include "jpeg/byte_reader.h"
#include "jpeg/huffman_tables.h"
#include "jpeg/quant_tables.h"

namespace jpeg {

void read_dht_segment() { skip_bytes(read_segment_length()); }

void read_dqt_segment() { skip_bytes(read_segment_length()); }

}  // namespace jpeg
