// The one-eighth quick view: entry 0 of every block (its mean sample, left by decode_mcu_dc)
// becomes one pixel; one MCU gives hmax x vmax pixels at column X / 8 of band rows 0..vmax-1.
#pragma once

#include <cstdint>

namespace output {

void convert_mcu_eighth(int16_t x);
void convert_mcu_eighth_grey(int16_t x);

}  // namespace output
