// The scan drivers: one scan decoded band by band and handed to the output mode.
#pragma once

namespace jpeg {

void decode_interleaved_scan();
void decode_single_component_scan();

}  // namespace jpeg
