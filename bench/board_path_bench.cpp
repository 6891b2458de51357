// Kernels of the board path: a line through write_rect into the simulated board (the band
// writers' step), a line back through read_rect (the EMS line store's save), and the direct
// pixel writes of one 16 x 16 MCU by block mode's writer. Each on a board whose firmware runs, with the
// frame as wide as the line. Items are pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "board/board_driver.h"
#include "services/decoder_state.h"
#include "machine/machine.h"
#include "output/block_writers.h"

namespace {

// A simulated PC-98 with a running board, current for the time of a benchmark.
struct BoardOnMachine {
    machine::Machine machine;

    explicit BoardOnMachine(int16_t frame_width) {
        machine::set_current(&machine);
        board::reset_board_driver();
        if (board::init_board(-1) != board::BOARD_OK || board::set_frame_width(frame_width) != board::BOARD_OK)
            std::abort();
    }
    ~BoardOnMachine() {
        if (machine.board.violation_count() != 0) std::abort();
        machine::set_current(nullptr);
    }
};

std::vector<uint8_t> line_of(int16_t width) {
    std::vector<uint8_t> line(static_cast<size_t>(width) * 3);
    for (size_t i = 0; i < line.size(); ++i) line[i] = static_cast<uint8_t>(i * 7 + 3);
    return line;
}

void WriteRectLine(benchmark::State& state) {
    const auto width = static_cast<int16_t>(state.range(0));
    BoardOnMachine on(width);
    const std::vector<uint8_t> line = line_of(width);
    int16_t y = 0;
    for (auto _ : state) {
        board::write_rect(line.data(), 0, y, width, 1, board::PIXEL_FORMAT_24);
        y = static_cast<int16_t>((y + 1) % 400);
    }
    benchmark::DoNotOptimize(on.machine.board.frame_pixels()[0]);
    state.SetItemsProcessed(state.iterations() * width);
}
BENCHMARK(WriteRectLine)->Arg(640)->Arg(1280);

void ReadRectLine(benchmark::State& state) {
    const auto width = static_cast<int16_t>(state.range(0));
    BoardOnMachine on(width);
    std::vector<uint8_t> line = line_of(width);
    int16_t y = 0;
    for (auto _ : state) {
        board::read_rect(line.data(), 0, y, width, 1, board::PIXEL_FORMAT_24);
        benchmark::DoNotOptimize(line.data());
        y = static_cast<int16_t>((y + 1) % 400);
    }
    state.SetItemsProcessed(state.iterations() * width);
}
BENCHMARK(ReadRectLine)->Arg(1280);

// Block mode's writer of a 2x2 MCU: per row the line, per pixel the column and three colour
// bytes, the colour conversion between.
void BlockWriterMcu(benchmark::State& state) {
    BoardOnMachine on(1280);
    jpeg::state = {};
    jpeg::state.image_width = 1280;
    jpeg::state.image_height = 16;
    jpeg::state.frame_height = 400;
    for (int n = 0; n < 3; ++n)
        for (auto& column : jpeg::state.coef_blocks[n])
            for (auto& block : column)
                for (int k = 0; k < 64; ++k) block[k] = static_cast<int16_t>((k * 37 + n * 500) % 4000 - 2000);
    int16_t x = 0;
    const output::BlockDrawers draw = output::block_drawers(jpeg::simd_form());
    for (auto _ : state) {
        draw.h2v2(x, 0);
        x = static_cast<int16_t>((x + 16) % 1264);
    }
    benchmark::DoNotOptimize(on.machine.board.frame_pixels()[0]);
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BlockWriterMcu);

}  // namespace
