// DHT segments into HuffTable slots.
#pragma once

namespace jpeg {

// Called right after the marker FFh C4h.
void read_dht_segment();

}  // namespace jpeg
