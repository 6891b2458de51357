// DHT segments into HuffTable slots.
#pragma once

namespace jpeg {

// Called right after the marker FFh C4h.
void read_dht_segment();

// The skip lookaheads of the scan's AC tables, for a scan whose decoders read codes and drop
// them; built once for each definition, as the many files that never drop any (a picture no
// wider than the frame, in colour) need none.
void fill_skip_lookaheads();

}  // namespace jpeg
