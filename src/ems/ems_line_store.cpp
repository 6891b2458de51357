// Stand-in until the line store is built: no store is ever allocated.
#include "ems/ems_line_store.h"

namespace ems {

int16_t ems_setup() { return -1; }
void ems_release() {}
void ems_save_line(int16_t) {}
void ems_swap_line(int16_t) {}

}  // namespace ems
