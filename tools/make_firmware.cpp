// Makes the FirmwareImage that goes with the simulated Chromaplane, the same bytes every time:
// 111 records (count, address high, address low, data) with counts from 2 to 255 and 24,665
// data bytes in all, at ascending, non-overlapping addresses from 0x2000; the last record ends
// at 0xFF74. Writes the C++ source of the image to standard output and the checksum the board
// must find after loading it to standard error.
//   make_firmware > src/board/firmware_image.cpp
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "machine/board/board_firmware_checksum.h"

namespace {

constexpr int RECORDS = 111;
constexpr int DATA_BYTES = 24665;
constexpr uint32_t FIRST_ADDRESS = 0x2000;
constexpr uint32_t LAST_ADDRESS = 0xFF70;
constexpr int LAST_COUNT = 4;

struct Random {
    uint32_t state = 0x4D495255;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

std::array<int, RECORDS> record_counts(Random& random) {
    std::array<int, RECORDS> counts{};
    counts[0] = 2;
    counts[1] = 255;
    counts[RECORDS - 1] = LAST_COUNT;
    int sum = 2 + 255 + LAST_COUNT;
    for (int i = 2; i < RECORDS - 1; ++i) {
        counts[i] = 170 + static_cast<int>(random.next() % 86);
        sum += counts[i];
    }
    // Bring the total to DATA_BYTES one byte at a time, round the middle records.
    for (int i = 2; sum != DATA_BYTES; i = i + 1 < RECORDS - 1 ? i + 1 : 2) {
        int step = sum < DATA_BYTES ? 1 : -1;
        if (counts[i] + step < 2 || counts[i] + step > 255) continue;
        counts[i] += step;
        sum += step;
    }
    return counts;
}

}  // namespace

int main() {
    Random random;
    std::array<int, RECORDS> counts = record_counts(random);
    uint32_t gaps = LAST_ADDRESS - FIRST_ADDRESS;
    for (int i = 0; i < RECORDS - 1; ++i) gaps -= static_cast<uint32_t>(counts[i]);

    std::vector<uint8_t> image;
    std::vector<uint8_t> controller(0x10000, 0);
    uint32_t address = FIRST_ADDRESS;
    for (int i = 0; i < RECORDS; ++i) {
        image.push_back(static_cast<uint8_t>(counts[i]));
        image.push_back(static_cast<uint8_t>(address >> 8));
        image.push_back(static_cast<uint8_t>(address));
        for (int j = 0; j < counts[i]; ++j) {
            auto byte = static_cast<uint8_t>(random.next() >> 24);
            image.push_back(byte);
            controller[address + static_cast<uint32_t>(j)] = byte;
        }
        uint32_t gap = gaps * static_cast<uint32_t>(i + 1) / (RECORDS - 1) - gaps * static_cast<uint32_t>(i) / (RECORDS - 1);
        address += static_cast<uint32_t>(counts[i]) + gap;
    }

    std::printf("// The Chromaplane controller's program, in records of count, address high, address low\n"
                "// and data. Made by tools/make_firmware; do not edit.\n"
                "#include \"board/firmware_image.h\"\n\n"
                "namespace board {\n\n"
                "const std::array<uint8_t, FIRMWARE_IMAGE_LENGTH> FIRMWARE_IMAGE{\n");
    for (size_t i = 0; i < image.size(); ++i)
        std::printf("%s0x%02X,%s", i % 16 == 0 ? "    " : "", image[i], i % 16 == 15 || i + 1 == image.size() ? "\n" : " ");
    std::printf("};\n\n}  // namespace board\n");
    std::fprintf(stderr, "%zu bytes, checksum 0x%08X\n", image.size(), machine::controller_checksum(controller.data()));
    return image.size() == 24998 ? 0 : 1;
}
