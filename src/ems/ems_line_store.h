// The EmsLineStore: the lines of a picture taller than the frame, kept in expanded memory as a
// ring addressed by picture line number.
#pragma once

#include <cstdint>

namespace ems {

// 0 when a store was allocated, -1 otherwise. Its pages are given back by the way out
// (services/way_out.h), after the file or on any fatal ending.
int16_t ems_setup();
void ems_save_line(int16_t k);
void ems_swap_line(int16_t k);

}  // namespace ems
