// FNV-1a of 64 bits: the digests the recorded checks keep of outputs too large to keep whole.
#pragma once

#include <cstddef>
#include <cstdint>

namespace test_support {

struct Fnv1a {
    uint64_t value = 0xCBF29CE484222325u;
    void add(const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i) value = (value ^ static_cast<const uint8_t*>(data)[i]) * 0x100000001B3u;
    }
};

}  // namespace test_support
