// The MS-DOS far heap: plain host memory, with a limit a test can set to make allocations fail.
// A fatal path ends the program with its band rows still held; the blocks stay countable after
// the run, so that a test sees what a run left, and go when the next run starts (MS-DOS frees a
// process's memory when it ends) or when the machine does.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>

namespace machine {

class FarHeap {
public:
    FarHeap() = default;
    FarHeap(const FarHeap&) = delete;
    FarHeap& operator=(const FarHeap&) = delete;
    ~FarHeap() {
        for (uint32_t* block : blocks_) std::free(block);
    }

    void* allocate(uint32_t bytes) {
        if (bytes > limit_bytes - in_use_bytes) return nullptr;
        auto* block = static_cast<uint32_t*>(std::malloc(bytes + sizeof(uint64_t)));
        if (block == nullptr) return nullptr;
        *block = bytes;
        if (fresh_block_byte) std::memset(reinterpret_cast<uint8_t*>(block) + sizeof(uint64_t), *fresh_block_byte, bytes);
        in_use_bytes += bytes;
        if (in_use_bytes > peak_bytes) peak_bytes = in_use_bytes;
        ++live_blocks;
        blocks_.insert(block);
        return reinterpret_cast<uint8_t*>(block) + sizeof(uint64_t);
    }
    void release(void* pointer) {
        if (pointer == nullptr) return;
        auto* block = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pointer) - sizeof(uint64_t));
        in_use_bytes -= *block;
        --live_blocks;
        blocks_.erase(block);
        std::free(block);
    }
    void release_all() {
        for (uint32_t* block : blocks_) std::free(block);
        blocks_.clear();
        in_use_bytes = 0;
        live_blocks = 0;
    }
    // Enough for the band rows of the widest picture a frame header admits (32 rows of
    // 32,768 pixels); tests lower it to make an allocation fail.
    uint32_t limit_bytes = 8 * 1024 * 1024;
    // What a new block holds, when a test sets it: MS-DOS hands a block over as it was left.
    std::optional<uint8_t> fresh_block_byte;
    uint32_t in_use_bytes = 0;
    uint32_t peak_bytes = 0;  // the most held at once since the machine was built
    int live_blocks = 0;

private:
    std::set<uint32_t*> blocks_;
};

}  // namespace machine
