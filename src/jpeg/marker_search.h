// Finding markers in the stream: the start of image, the next marker of interest (table and
// auxiliary segments on the way go to their parsers), and the start of a further image.
#pragma once

#include <cstdint>

namespace jpeg {

constexpr uint8_t MARKER_SOF0 = 0xC0;
constexpr uint8_t MARKER_SOF1 = 0xC1;
constexpr uint8_t MARKER_SOI = 0xD8;
constexpr uint8_t MARKER_EOI = 0xD9;
constexpr uint8_t MARKER_SOS = 0xDA;

// Up to and including FFh D8h; the end of the file is fatal here.
void find_soi();
// The code of the next SOFn, RSTn, SOI, EOI or SOS marker. Any marker the program cannot
// interpret ends it.
uint8_t next_marker();
// As find_soi, but the end of the file is an answer: false.
bool find_further_soi();

}  // namespace jpeg
