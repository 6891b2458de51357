// The horizontal stepper of the general converters: which sample of a component with factor h
// serves each output pixel of an MCU row hmax x 8 pixels wide. Each sample is repeated
// hmax / h times, the rounded-up number when h does not divide hmax.
#pragma once

#include <cstdint>

namespace jpeg {

struct SampleStepper {
    int16_t counter = 0;
    // Column 8 of block column -1, so that the first pixel fetches column 0 of block column 0.
    int16_t column = 8;
    int16_t block_column = -1;

    // Moves on by one output pixel; true when the pixel takes a new sample.
    bool step(int16_t h, int16_t hmax) {
        counter = static_cast<int16_t>(counter - h);
        if (counter > 0) return false;
        counter = hmax;
        if (++column >= 8) {
            column = 0;
            ++block_column;
        }
        return true;
    }
};

}  // namespace jpeg
