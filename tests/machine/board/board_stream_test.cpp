// The port bus takes the steady accesses of a data phase (pixel rows, direct pixel writes)
// without calling the board; while a port trace runs, every access goes to the board. The
// same accesses must leave the same board either way: frame memory, values read, violations.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <vector>

#include "board/board_driver.h"
#include "board/firmware_image.h"
#include "machine/machine.h"
#include "support/board_clean.h"
#include "support/program_on_machine.h"
#include "support/trace_into.h"

namespace {

constexpr uint16_t BASE = 0x00D0;
constexpr uint16_t WIDTH = BASE + 0x00, START = BASE + 0x02, X = BASE + 0x04, Y_STATUS = BASE + 0x06,
                   DATA = BASE + 0x08, DATA_G = BASE + 0x09, DATA_B = BASE + 0x0A, COMMAND = BASE + 0x0C,
                   BYTE_DATA = BASE + 0x0B, PARAM = BASE + 0x0E, CONTROL = BASE + 0x1E;

// The accesses of a case; what it reads goes into `read`.
struct Ports {
    machine::PortBus& bus;
    machine::BoardDevice& board;
    std::vector<uint16_t>& read;

    // A board that stays busy (in its loader, say) is given up on.
    void ready() {
        for (int read = 0; read < 100 && bus.in16(Y_STATUS) == 0xFFFF; ++read) {
        }
    }
    void command(uint16_t word, std::initializer_list<uint16_t> parameters) {
        ready();
        bus.out16(COMMAND, word);
        for (uint16_t p : parameters) {
            ready();
            bus.out16(PARAM, p);
        }
        ready();
    }
    // The transfer opened and started, the board left busy after the start.
    void start(uint16_t how, uint16_t x, uint16_t y, uint16_t width) {
        command(board::TRANSFER_CONTROL, {how});
        bus.out16(X, x);
        bus.out16(Y_STATUS, y);
        bus.out16(WIDTH, width);
        ready();
        bus.out16(START, 1);
    }
    void open(uint16_t how, uint16_t x, uint16_t y, uint16_t width) {
        start(how, x, y, width);
        ready();
    }
    void close() { command(board::TRANSFER_CONTROL, {255}); }
    void unlock() {
        bus.out8(CONTROL, bus.in8(CONTROL));
        bus.out16(X, 400);
        bus.out16(Y_STATUS, 400);
        for (uint8_t byte : {0x45, 0x4E, 0x48}) bus.out8(PARAM, byte);
    }
    // The firmware's records into the loader, each byte staged at staging(i) for its index i,
    // or without `staging` each record's bytes in one indexed write, as the board driver sends
    // them; then the start command.
    void upload(const std::function<uint16_t(uint16_t)>& staging = nullptr) {
        const uint8_t* record = board::FIRMWARE_IMAGE.data();
        const uint8_t* image_end = record + board::FIRMWARE_IMAGE.size();
        while (record < image_end) {
            const uint8_t count = record[0];
            ready();
            bus.out16(Y_STATUS, 808);
            if (!staging) bus.out_indexed_bytes(X, BYTE_DATA, record + 3, count);
            for (uint16_t i = 0; staging && i < count; ++i) {
                bus.out16(X, staging(i));
                bus.out8(BYTE_DATA, record[3 + i]);
            }
            bus.out16(X, 0);
            bus.out16(DATA, static_cast<uint16_t>(record[1] << 8 | record[2]));
            bus.out16(X, 1);
            bus.out16(DATA, count);
            bus.out16(COMMAND, 0x02FF);
            record += 3 + count;
        }
        ready();
        bus.out16(COMMAND, 0x00FE);
        ready();
    }
    void statuses(int count) {
        for (int i = 0; i < count; ++i) read.push_back(bus.in16(Y_STATUS));
    }
    // Pixel i of a row is (i, 2i, 3i + seed), bytes wrapping.
    void write_pixels(int first, int count, int seed = 0) {
        for (int i = first; i < first + count; ++i) {
            bus.out16(DATA, static_cast<uint16_t>((i & 0xFF) | (2 * i & 0xFF) << 8));
            bus.out8(DATA, static_cast<uint8_t>(3 * i + seed));
        }
    }
    // The same pixels as write_pixels, and the same reads as read_pixels, in one call each.
    void write_row(int first, int count, int seed = 0) {
        std::vector<uint8_t> row;
        for (int i = first; i < first + count; ++i)
            row.insert(row.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(2 * i), static_cast<uint8_t>(3 * i + seed)});
        bus.out_pixels24(DATA, row.data(), static_cast<uint32_t>(count));
    }
    void read_row(int count) {
        std::vector<uint8_t> row(3 * static_cast<size_t>(count));
        bus.in_pixels24(DATA, row.data(), static_cast<uint32_t>(count));
        for (size_t i = 0; i < row.size(); i += 3) {
            read.push_back(static_cast<uint16_t>(row[i] | row[i + 1] << 8));
            read.push_back(row[i + 2]);
        }
    }
    void read_pixels(int count) {
        for (int i = 0; i < count; ++i) {
            read.push_back(bus.in16(DATA));
            read.push_back(bus.in8(DATA));
        }
    }
    void direct(uint16_t x, uint8_t r, uint8_t g, uint8_t b) {
        bus.out16(X, x);
        bus.out8(DATA, r);
        bus.out8(DATA_G, g);
        bus.out8(DATA_B, b);
    }
};

struct Outcome {
    std::vector<uint8_t> frame;
    std::vector<uint16_t> read;
    uint64_t violations = 0;
    uint32_t mailbox_words = 0;
    std::string violation_list;
    bool firmware_running = false;
};

// A machine whose board runs its firmware, the case's accesses made with or without a trace.
Outcome run_case(const std::function<void(Ports&)>& accesses, bool traced) {
    auto m = std::make_unique<machine::Machine>();
    {
        test_support::ProgramOnMachine::Scope on_machine(*m);
        EXPECT_EQ(board::init_board(-1), board::BOARD_OK);
    }
    std::ostringstream trace;
    if (traced) m->bus.start_trace(test_support::trace_into(trace));
    Outcome outcome;
    Ports ports{m->bus, m->board, outcome.read};
    accesses(ports);
    m->bus.finish_trace();
    const uint8_t* frame = m->board.frame_pixels();
    outcome.frame.assign(frame, frame + machine::BoardDevice::MEMORY_PIXELS * 3);
    outcome.violations = m->board.violation_count();
    outcome.mailbox_words = m->board.mailbox_words();
    outcome.violation_list = m->board.violation_list();
    outcome.firmware_running = m->board.firmware_running();
    return outcome;
}

struct Case {
    const char* what;
    std::function<void(Ports&)> accesses;
    bool violates;  // the case breaks the protocol on purpose
};

TEST(BoardStream, TheSameAccessesLeaveTheSameBoardWithAndWithoutTheTrace) {
    const Case cases[] = {
        {"a long row", [](Ports& p) {
             p.open(1, 10, 5, 300);
             p.write_pixels(0, 300);
             p.close();
         }, false},
        {"several rows", [](Ports& p) {
             p.open(1, 600, 805, 40);
             for (int row = 0; row < 5; ++row) {  // the last two lie below the frame
                 p.write_pixels(0, 40, row);
                 p.ready();
             }
             p.close();
         }, false},
        {"a row across the window's edges", [](Ports& p) {
             p.command(board::SET_WINDOW, {20, 3, 50, 9});
             for (uint16_t y : {2, 3, 9, 10}) {
                 p.open(1, 5, y, 60);
                 p.write_pixels(0, 60, y);
                 p.ready();
                 p.close();
             }
         }, false},
        {"the status after rows written and read, and a pixel too many", [](Ports& p) {
             p.open(1, 3, 9, 20);
             p.write_pixels(0, 20);
             p.statuses(5);
             p.write_row(0, 20, 7);  // the next row, at once
             p.statuses(2);
             p.write_pixels(0, 1);  // while busy
             p.ready();
             p.close();
             p.open(0, 3, 9, 20);
             p.read_row(20);
             p.statuses(5);
             p.read_pixels(20);
             p.statuses(5);
             p.close();
         }, true},
        {"a row across the frame's right edge", [](Ports& p) {
             p.open(1, 600, 7, 100);
             p.write_pixels(0, 100);
             p.ready();
             p.close();
         }, false},
        {"a row cut short in the middle of a pixel", [](Ports& p) {
             p.open(1, 0, 0, 50);
             p.write_pixels(0, 20);
             p.bus.out16(DATA, 0x4142);
             p.close();
         }, true},
        {"a row cut short after a whole pixel", [](Ports& p) {
             p.open(1, 0, 0, 50);
             p.write_pixels(0, 31);
             p.close();
         }, true},
        {"a row too long", [](Ports& p) {
             p.open(1, 0, 1, 20);
             p.write_pixels(0, 23);
             p.close();
         }, true},
        {"a second word instead of a pixel's byte", [](Ports& p) {
             p.open(1, 0, 2, 30);
             p.write_pixels(0, 10);
             p.bus.out16(DATA, 0x1111);
             p.bus.out16(DATA, 0x2222);
             p.bus.out8(DATA, 0x33);
             p.write_pixels(11, 19);
             p.close();
         }, true},
        {"a byte where a word is due", [](Ports& p) {
             p.open(1, 0, 3, 30);
             p.write_pixels(0, 10);
             p.bus.out8(DATA, 0x44);
             p.write_pixels(10, 20);
             p.close();
         }, true},
        {"status reads and a command in the middle of a row", [](Ports& p) {
             p.open(1, 0, 4, 40);
             p.write_pixels(0, 10);
             p.read.push_back(p.bus.in16(Y_STATUS));
             p.write_pixels(10, 10);
             p.bus.out16(DATA, 0x5555);
             p.read.push_back(p.bus.in16(Y_STATUS));
             p.bus.out8(DATA, 0x66);
             p.bus.out16(COMMAND, board::SET_DISPLAY_MODE);  // a command while the row is open
             p.ready();
             p.bus.out16(PARAM, 1);
             p.ready();
             p.write_pixels(21, 19);
             p.close();
         }, true},
        {"an unlock sequence broken by a pixel of a row", [](Ports& p) {
             p.open(1, 0, 5, 40);
             p.write_pixels(0, 10);
             p.bus.out8(CONTROL, p.bus.in8(CONTROL));
             p.write_pixels(10, 1);
             p.bus.out16(X, 400);
             p.bus.out16(Y_STATUS, 400);
             for (uint8_t byte : {0x45, 0x4E, 0x48}) p.bus.out8(PARAM, byte);
             p.write_pixels(11, 29);
             p.close();
         }, true},
        {"first pixels while the board is busy after the start", [](Ports& p) {
             p.start(1, 0, 16, 20);
             p.write_pixels(0, 1);  // busy: refused
             p.statuses(2);
             p.write_row(0, 1);  // still busy for one read
             p.ready();
             p.write_row(0, 20);
             p.close();
         }, true},
        {"rows of four-byte pixels, written and read back", [](Ports& p) {
             p.open(1, 0, 17, 10);
             for (int i = 0; i < 10; ++i) {
                 p.bus.out16(DATA, static_cast<uint16_t>(0x0101 * i));
                 p.bus.out16(DATA, static_cast<uint16_t>(0x0302 + i));
             }
             p.ready();
             p.close();
             p.open(0, 0, 17, 10);
             for (int i = 0; i < 20; ++i) p.read.push_back(p.bus.in16(DATA));
             p.ready();
             p.close();
         }, false},
        {"rows written and read back", [](Ports& p) {
             p.open(1, 630, 10, 20);
             p.write_pixels(0, 20);
             p.ready();
             p.close();
             p.open(0, 625, 10, 30);  // five pixels before the row, five beyond the frame
             p.read_pixels(30);
             p.ready();
             p.close();
         }, false},
        {"a read cut short in the middle of a pixel", [](Ports& p) {
             p.open(1, 0, 11, 20);
             p.write_pixels(0, 20);
             p.close();
             p.open(0, 0, 11, 20);
             p.read_pixels(7);
             p.read.push_back(p.bus.in16(DATA));
             p.close();
         }, true},
        {"a fill between the word and the byte of a read", [](Ports& p) {
             p.open(1, 0, 12, 20);
             p.write_pixels(0, 20, 9);
             p.close();
             p.open(0, 0, 12, 20);
             p.read_pixels(5);
             p.read.push_back(p.bus.in16(DATA));
             p.command(board::FILL_RECT, {0, 12, 19, 12, 200, 201, 202});  // out of order, yet it fills
             p.read.push_back(p.bus.in8(DATA));
             p.read_pixels(14);
             p.ready();
             p.close();
         }, true},
        {"rows in one call each, written and read back", [](Ports& p) {
             p.open(1, 600, 398, 50);  // beyond the frame's right edge, the last row below it
             for (int row = 0; row < 4; ++row) {
                 p.write_row(0, 50, row);
                 p.ready();
             }
             p.close();
             p.open(0, 590, 397, 60);
             for (int row = 0; row < 4; ++row) {
                 p.read_row(60);
                 p.ready();
             }
             p.close();
         }, false},
        {"a row call across the window's edges", [](Ports& p) {
             p.command(board::SET_WINDOW, {20, 3, 50, 9});
             for (uint16_t y : {2, 3, 9, 10}) {
                 p.open(1, 5, y, 60);
                 p.write_row(0, 60, y);
                 p.ready();
                 p.close();
             }
         }, false},
        {"row calls after half a pixel, past the row's end, and a read cut short", [](Ports& p) {
             p.open(1, 0, 13, 40);
             p.write_pixels(0, 5);
             p.bus.out16(DATA, 0x4142);
             p.write_row(6, 10);
             p.write_row(16, 30);
             p.close();
             p.open(0, 0, 13, 40);
             p.read_row(7);
             p.read.push_back(p.bus.in16(DATA));
             p.read_row(20);
             p.close();
         }, true},
        {"status reads through the busy reads of commands, rows and the loader's refusal", [](Ports& p) {
             p.bus.out16(COMMAND, board::SET_DISPLAY_MODE);
             p.statuses(2);
             p.bus.out16(PARAM, 1);  // while busy
             p.statuses(5);
             p.bus.out16(PARAM, 1);  // a stray parameter
             p.statuses(1);
             p.open(1, 0, 14, 3);
             p.write_pixels(0, 3);
             p.statuses(5);
             p.close();
             p.unlock();
             p.statuses(5);
             p.bus.out16(COMMAND, board::SET_DISPLAY_MODE);  // refused: busy until reset
             p.statuses(5);
         }, true},
        {"command words twice in a row, while busy, unknown, miscounted and without parameters", [](Ports& p) {
             p.ready();
             p.bus.out16(COMMAND, board::SET_WINDOW);
             p.ready();
             p.bus.out16(COMMAND, board::SET_DISPLAY_MODE);  // the window's parameters never came
             p.ready();
             p.bus.out16(PARAM, 2);
             p.bus.out16(COMMAND, board::TRANSFER_CONTROL);  // while busy after the parameter
             p.statuses(4);
             p.command(0x0177, {5});  // no such command
             p.command(0x0203, {1, 2});  // SET_DISPLAY_MODE announcing two parameters
             p.command(0x0003, {});      // and none
             p.command(board::SET_WINDOW, {0, 0, 300, 200});
             p.statuses(1);
             p.open(1, 0, 22, 4);
             p.write_pixels(0, 4);
             p.close();
         }, true},
        {"a command word with the unlock sequence under way", [](Ports& p) {
             p.ready();
             p.bus.out8(CONTROL, p.bus.in8(CONTROL));
             p.bus.out16(COMMAND, board::SET_DISPLAY_MODE);
             p.ready();
             p.bus.out16(PARAM, 1);
             p.ready();
             p.bus.out16(X, 400);
             p.bus.out16(Y_STATUS, 400);
             p.bus.out16(COMMAND, board::SET_DISPLAY_MODE);  // breaks the sequence
             for (uint8_t byte : {0x45, 0x4E, 0x48}) p.bus.out8(PARAM, byte);
             p.statuses(4);
         }, true},
        {"the board hanging at the command word that reaches its count", [](Ports& p) {
             p.board.settings.hang_after_words = p.board.mailbox_words() + 3;
             p.read.push_back(p.bus.in8(CONTROL));  // the board sees the setting from here
             p.command(board::SET_DISPLAY_MODE, {1});
             p.ready();
             p.bus.out16(COMMAND, board::TRANSFER_CONTROL);
             p.statuses(5);  // busy for ever from the command word on
             p.bus.out16(PARAM, 1);
             p.statuses(2);
         }, true},
        {"the firmware uploaded again through the loader", [](Ports& p) {
             p.unlock();
             p.upload([](uint16_t i) { return i; });
             p.open(1, 0, 15, 3);  // the firmware runs again
             p.write_pixels(0, 3);
             p.close();
         }, false},
        {"an upload whose bytes land at the wrong staging addresses", [](Ports& p) {
             p.unlock();
             // The third byte of each record goes to 300, outside the staging buffer, and the
             // fourth over the second: the counts fall short and the firmware never starts.
             p.upload([](uint16_t i) -> uint16_t { return i == 2 ? 300 : i == 3 ? 1 : i; });
             p.statuses(3);
         }, true},
        {"the firmware uploaded again, each record's bytes in one call", [](Ports& p) {
             p.unlock();
             p.upload();
             p.open(1, 0, 15, 3);
             p.write_pixels(0, 3);
             p.close();
         }, false},
        {"indexed bytes with no record open, and in the firmware", [](Ports& p) {
             const uint8_t bytes[] = {1, 2, 3};
             p.bus.out_indexed_bytes(X, BYTE_DATA, bytes, 3);
             p.unlock();
             p.bus.out_indexed_bytes(X, BYTE_DATA, bytes, 3);
             p.bus.out16(Y_STATUS, 808);
             p.bus.out_indexed_bytes(X, BYTE_DATA, bytes, 2);  // two bytes staged, three announced
             p.bus.out16(X, 0);
             p.bus.out16(DATA, 0x3000);
             p.bus.out16(X, 1);
             p.bus.out16(DATA, 3);
             p.bus.out16(COMMAND, 0x02FF);
             p.statuses(4);
         }, true},
        {"direct pixel writes inside and outside the window", [](Ports& p) {
             p.command(board::SET_WINDOW, {100, 50, 200, 60});
             for (uint16_t y : {49, 50, 55, 60, 61, 900}) {
                 p.bus.out16(Y_STATUS, y);
                 for (uint16_t x : {99, 100, 150, 200, 201, 700})
                     p.direct(x, static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0x77);
             }
         }, false},
        {"direct bytes out of order", [](Ports& p) {
             p.bus.out16(Y_STATUS, 20);
             p.direct(1, 1, 2, 3);
             p.bus.out16(X, 2);
             p.bus.out8(DATA, 4);
             p.bus.out8(DATA_B, 5);  // green skipped
             p.direct(3, 6, 7, 8);
             p.bus.out8(DATA_G, 9);  // green first
             p.direct(4, 10, 11, 12);
             p.bus.out8(DATA, 13);  // a pixel left unfinished, then a transfer
             p.open(1, 0, 21, 10);
             p.write_pixels(0, 10);
             p.close();
             p.direct(5, 14, 15, 16);
         }, true},
        {"direct writes in byte write mode", [](Ports& p) {
             p.command(board::SET_WRITE_MODE, {2});
             p.bus.out16(Y_STATUS, 30);
             p.direct(1, 1, 2, 3);
             p.command(board::SET_WRITE_MODE, {0});
             p.direct(2, 4, 5, 6);
         }, true},
        {"polls in one call, each stopping where reads one at a time would", [](Ports& p) {
             const auto poll = [&p](uint16_t value, uint32_t most_reads) {
                 p.read.push_back(p.bus.in16_while(Y_STATUS, value, most_reads));
                 p.statuses(1);  // where the poll left the count of busy reads
             };
             p.command(board::SET_DISPLAY_MODE, {1});
             for (uint32_t most_reads : {0u, 1u, 2u, 3u, 4u, 100u}) {
                 p.bus.out16(COMMAND, 0x0103);  // busy for three reads, its parameter to come
                 poll(0xFFFF, most_reads);
                 p.ready();
                 p.bus.out16(PARAM, 1);
                 poll(0x1234, most_reads);  // ends at a busy read
                 p.ready();
                 poll(0x0000, most_reads);  // the ready status all the way
             }
             p.open(1, 0, 4, 10);
             p.write_row(0, 10);
             poll(0xFFFF, 1000);  // the busy reads after a row
             p.close();
         }, false},
        {"the unlock sequence after direct writes", [](Ports& p) {
             p.bus.out16(Y_STATUS, 40);
             p.direct(1, 1, 2, 3);
             p.unlock();
             p.direct(2, 4, 5, 6);  // the loader has no direct writes
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome traced = run_case(c.accesses, true);
        const Outcome streamed = run_case(c.accesses, false);
        EXPECT_EQ(traced.violations != 0, c.violates) << traced.violation_list;
        EXPECT_EQ(streamed.violation_list, traced.violation_list);
        EXPECT_EQ(streamed.violations, traced.violations);
        EXPECT_EQ(streamed.mailbox_words, traced.mailbox_words);
        EXPECT_EQ(streamed.read, traced.read);
        EXPECT_EQ(streamed.firmware_running, traced.firmware_running);
        EXPECT_TRUE(streamed.frame == traced.frame) << "frame memory differs";
    }
}

TEST(BoardStream, ATraceStartedInTheMiddleOfARowSeesEveryAccessAfterIt) {
    machine::Machine m;
    {
        test_support::ProgramOnMachine::Scope on_machine(m);
        ASSERT_EQ(board::init_board(-1), board::BOARD_OK);
    }
    std::vector<uint16_t> read;
    Ports p{m.bus, m.board, read};
    p.open(1, 0, 0, 100);
    p.write_pixels(0, 40);
    p.bus.out16(DATA, 0x0201);
    std::ostringstream trace;
    m.bus.start_trace(test_support::trace_into(trace));
    p.bus.out8(DATA, 0x03);
    p.write_pixels(41, 2);
    m.bus.finish_trace();
    EXPECT_EQ(trace.str(),
              "out8 0x00D8 0x03\n"
              "out16 0x00D8 0x5229\n"
              "out8 0x00D8 0x7B\n"
              "out16 0x00D8 0x542A\n"
              "out8 0x00D8 0x7E\n");
    p.write_pixels(43, 57);
    p.close();
    test_support::expect_board_clean(m.board);
    const uint8_t* pixel = m.board.frame_pixels() + 40 * 3;
    EXPECT_EQ(pixel[0], 0x01);
    EXPECT_EQ(pixel[1], 0x02);
    EXPECT_EQ(pixel[2], 0x03);
}

TEST(BoardStream, WaitPortWritesAreCountedAndTracedAlike) {
    machine::PortBus bus;
    bus.out8(0x5F, 0);
    std::ostringstream trace;
    bus.start_trace(test_support::trace_into(trace));
    bus.out8(0x5F, 1);
    bus.finish_trace();
    bus.out8(0x5F, 2);
    EXPECT_EQ(bus.wait_port_writes, 3u);
    EXPECT_EQ(trace.str(), "out8 0x005F 0x01\n");
}

}  // namespace
