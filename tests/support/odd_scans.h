// Streams whose scans name their components oddly, as no encoder writes them: for the tests
// and the fuzzers' seeds. Every block of them is two zero bits (a DC difference of 0 and an end
// of block, each a one-bit code of symbol 0).
#pragma once

#include <string>

namespace test_support {

// A -y file whose second image is one 1x1 component of 24 x 8 pixels (three one-block MCUs,
// six bits: one data byte) under a scan that names no component: scan component 0 stays the 2x1
// component that the first image's scan named first. Read as one 1x1 block per MCU, the byte
// holds the scan exactly; read as that 2x1 component's two blocks, the third MCU runs into EOI.
std::string scan_naming_no_component();

// A 48 x 32 frame of 2x2 luminance whose scan names the 1x1 component 2 twice: every scan
// component is 1x1, the MCU is 16 x 16 and its converter fills 8 x 8 of it.
std::string scan_naming_a_component_twice();

}  // namespace test_support
