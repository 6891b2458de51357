// The board's two memories, the controller's 64 KiB and the frame, in one block of host memory
// that starts out zero. Its pages come from the host when they are first touched, the block
// aligned and marked so that one huge page can back all of it: a fault per 4 KiB page of the
// frame would cost more than clearing the whole block at once, and a run without a board
// touches none of it. The frame remembers whether it was ever written, so that clearing a frame
// that is still all zero can be left out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace machine {

class BoardMemory {
public:
    static constexpr size_t CONTROLLER_BYTES = 0x10000;

    explicit BoardMemory(size_t frame_bytes);
    // A copy holds the same bytes in a block of its own (a board started once and copied for
    // each run, as the fuzzing harness does).
    BoardMemory(const BoardMemory& other);
    BoardMemory& operator=(const BoardMemory& other);
    ~BoardMemory();

    const uint8_t* frame() const { return block_; }
    // For writing into the frame: from then on it no longer counts as untouched.
    uint8_t* frame_to_write() {
        frame_untouched_ = false;
        return block_;
    }
    // Nothing was ever written into the frame: it is all zero, and its pages may not be there yet.
    bool frame_untouched() const { return frame_untouched_; }
    uint8_t* controller() const { return block_ + frame_bytes_; }

private:
    bool frame_untouched_ = true;
    size_t frame_bytes_;
    size_t block_bytes_;
    uint8_t* block_;
};

}  // namespace machine
