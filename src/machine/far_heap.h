// The MS-DOS far heap: plain host memory, with a limit a test can set to make allocations fail.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace machine {

class FarHeap {
public:
    void* allocate(uint32_t bytes) {
        if (bytes > limit_bytes - in_use_bytes) return nullptr;
        auto* block = static_cast<uint32_t*>(std::malloc(bytes + sizeof(uint64_t)));
        if (block == nullptr) return nullptr;
        *block = bytes;
        in_use_bytes += bytes;
        ++live_blocks;
        return reinterpret_cast<uint8_t*>(block) + sizeof(uint64_t);
    }
    void release(void* pointer) {
        if (pointer == nullptr) return;
        auto* block = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pointer) - sizeof(uint64_t));
        in_use_bytes -= *block;
        --live_blocks;
        std::free(block);
    }

    // Enough for the band rows of the widest picture a frame header admits (32 rows of
    // 32,768 pixels); tests lower it to make an allocation fail.
    uint32_t limit_bytes = 8 * 1024 * 1024;
    uint32_t in_use_bytes = 0;
    int live_blocks = 0;
};

}  // namespace machine
