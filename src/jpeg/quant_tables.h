// DQT segments into QuantTable slots.
#pragma once

namespace jpeg {

// Called right after the marker FFh DBh.
void read_dqt_segment();

}  // namespace jpeg
