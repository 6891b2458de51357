// A tall photo drawn with the default options (Viewer on, lines above the frame kept in EMS),
// then scrolled from its bottom to its top and back and zoomed on the way, by a key script. At
// every stop the monitor shows exactly the picture lines of the view, and every line of the
// photo is kept once, in the frame's window or in the line store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "end_to_end/screen_view.h"
#include "services/decoder_state.h"
#include "machine/ems_driver.h"
#include "support/board_clean.h"
#include "support/core_image_decoder.h"
#include "support/photo.h"
#include "support/scripted_person.h"
#include "support/test_machine.h"

namespace {

using jpeg::state;

using test_support::Picture;
using test_support::Stop;

class TallPicture : public ::testing::Test {
protected:
    // Encodes a width x height photo, decodes it with the program's own core (what mode 0
    // draws), and runs the program on it with the default options while a person presses
    // the keys of the stops after the first, then space. The machine has `ems_pages` of
    // expanded memory, or no EMS driver at all for 0.
    void scroll(int width, int height, uint16_t ems_pages, const std::vector<Stop>& stops) {
        const std::string jpeg = test_support::encode(test_support::SAMPLING_2X2, width, height, 7);
        const test_support::CoreDecoded decoded = test_support::decode_with_core(jpeg);
        ASSERT_FALSE(decoded.exit_code.has_value()) << decoded.output;
        photo = {decoded.width, decoded.height, decoded.rgb};

        test_support::ScriptedPerson person(test_support::script_of(stops), [&](int n) {
            ASSERT_LT(static_cast<size_t>(n), stops.size());
            SCOPED_TRACE(testing::Message() << "stop " << n << " after \"" << stops[static_cast<size_t>(n)].keys << "\"");
            test_support::expect_screen_shows(t.machine.board, photo, stops[static_cast<size_t>(n)]);
            if (ems_pages == 0)
                expect_frame_holds_the_last_lines();
            else
                expect_frame_and_store_in_pairs();
        });
        t.add_file("PIC.jpg", jpeg);
        t.machine.ems.settings.installed = ems_pages != 0;
        t.machine.ems.settings.pages = ems_pages;
        t.machine.front_end = &person;
        EXPECT_EQ(t.run({"PIC"}), 0) << t.output();
        t.machine.front_end = nullptr;
        EXPECT_EQ(person.stops(), static_cast<int>(stops.size()));
        EXPECT_EQ(t.machine.ems.allocated_pages(), 0);
        test_support::expect_board_clean(t.machine.board);
    }

    // Slot k of the line store, seen through physical pages 2 and 3, which the program leaves
    // alone (it maps 0 and 1).
    std::vector<uint8_t> slot(int k) {
        const uint32_t rb = 3u * static_cast<uint32_t>(state.display_width);
        const uint32_t pages = static_cast<uint32_t>(state.ems_pages);
        const uint32_t at = static_cast<uint32_t>(k) * rb % (pages * machine::EmsDriver::PAGE_BYTES);
        const uint32_t page = at / machine::EmsDriver::PAGE_BYTES;
        for (uint8_t physical : {2, 3}) {
            platform::EmsRegisters r;
            r.ah = 0x44;
            r.al = physical;
            r.bx = static_cast<uint16_t>((page + physical - 2) % pages);
            r.dx = static_cast<uint16_t>(state.ems_handle);
            t.machine.ems.interrupt(r);
            EXPECT_EQ(r.ah, 0);
        }
        std::vector<uint8_t> bytes(rb);
        t.machine.ems.read(static_cast<uint16_t>(state.ems_frame_segment),
                           static_cast<uint16_t>(2 * machine::EmsDriver::PAGE_BYTES + at % machine::EmsDriver::PAGE_BYTES),
                           bytes.data(), bytes.size());
        return bytes;
    }

    // Every line of the photo that can be shown is kept once: lines B to B + frame_height - 1
    // in the frame (line L at frame line L modulo frame_height), every other line L in slot L
    // above the frame's window and in slot L - frame_height below it. So for every slot k one
    // of lines k and k + frame_height is in the frame and the other in slot k, or, far from
    // the window, the slot holds line k or k + frame_height, whichever lies on the window's
    // side. A short store holds the slots of the last ems_lines lines only.
    void expect_frame_and_store_in_pairs() {
        ASSERT_NE(state.ems_handle, 0);
        const int first_line = photo.height - state.ems_lines;
        const auto& board = t.machine.board;
        const int frame_height = state.frame_height;
        const size_t rb = 3 * static_cast<size_t>(photo.width);
        auto frame_line = [&](int f) {
            return board.frame_pixels() + static_cast<size_t>(f) * board.display().frame_width * 3;
        };
        int B = photo.height;
        for (int f = 0; f < frame_height; ++f) {
            int held = first_line + (f - first_line % frame_height + frame_height) % frame_height;
            while (held < photo.height && std::memcmp(frame_line(f), photo.line(held), rb) != 0) held += frame_height;
            ASSERT_LT(held, photo.height) << "frame line " << f << " holds no line of the photo";
            B = std::min(B, held);
        }
        for (int f = 0; f < frame_height; ++f) {
            const int line = B + (f - B % frame_height + frame_height) % frame_height;
            ASSERT_EQ(std::memcmp(frame_line(f), photo.line(line), rb), 0)
                << "the frame does not hold lines " << B << " to " << B + frame_height - 1 << " alone: frame line " << f;
        }
        for (int k = first_line; k + frame_height < photo.height; ++k) {
            const int line = k < B ? k : k + frame_height;
            ASSERT_EQ(std::memcmp(slot(k).data(), photo.line(line), rb), 0)
                << "slot " << k << " does not hold line " << line << "; the frame holds lines from " << B;
        }
    }

    // Without a line store the frame keeps what the drawing left: the last frame_height lines.
    void expect_frame_holds_the_last_lines() {
        ASSERT_EQ(state.ems_handle, 0);
        const auto& board = t.machine.board;
        const int frame_height = state.frame_height;
        for (int line = photo.height - frame_height; line < photo.height; ++line)
            ASSERT_EQ(std::memcmp(board.frame_pixels() + static_cast<size_t>(line % frame_height) * board.display().frame_width * 3,
                                  photo.line(line), 3 * static_cast<size_t>(photo.width)),
                      0)
                << "picture line " << line;
    }

    test_support::TestMachine t;
    Picture photo;
};

// A 640-wide frame holds 808 lines: the view starts 408 lines below the frame's first.
TEST_F(TallPicture, Scrolling640x2000InA640x808Frame) {
    scroll(640, 2000, 2048, {
        {"", 1, 0, 1600},
        {"up:400", 1, 0, 1200},   // still inside the frame: no line swapped
        {"up:400", 1, 0, 800},    // the frame's window follows from line 1191 up
        {"8", 1, 0, 0},           // to the top
        {"up:2", 1, 0, 0},        // the edge
        {"rollup", 2, 160, 100},
        {"rollup", 4, 240, 150},
        {"down:700", 4, 240, 850},  // the frame now holds lines 142 to 949
        {"rolldown", 2, 160, 750},  // y - 50 = 800 would show lines 950 to 999, which the frame lacks
        {"rolldown", 1, 0, 142},
        {"rolldown", -2, 0, 142},
        {"down:3", -2, 0, 146},   // y 145, the origin rounded up to an even line
        {"rolldown", -4, 0, 144},  // y 142, rounded up to a multiple of 4
        {"up:50", -4, 0, 92},
        {"2", -4, 0, 1192},       // to the bottom, 808 lines on view
        {"rollup", -2, 0, 1192},
        {"rollup", 1, 0, 1192},
        {"2", 1, 0, 1600},
        {"home", 1, 0, 1192},
    });
}

// A 1280-wide frame holds 400 lines, one screen: every step up or down swaps a line.
TEST_F(TallPicture, Scrolling1280x1500InA1280x400Frame) {
    scroll(1280, 1500, 2048, {
        {"", 1, 0, 1100},
        {"6", 1, 640, 1100},      // to the right edge
        {"up:600", 1, 640, 500},
        {"8", 1, 640, 0},
        {"rolldown", -2, 0, 0},
        {"rolldown", -4, 0, 0},
        {"down:333", -4, 0, 336},
        {"rollup", -2, 0, 334},
        {"rollup", 1, 320, 333},
        {"rollup", 2, 480, 433},
        {"rollup", 4, 560, 483},
        {"rollup", 8, 600, 508},
        {"down:300", 8, 600, 808},  // the frame now holds lines 458 to 857
        {"rolldown", 4, 560, 758},  // y - 25 = 783 would show lines 858 to 882
        {"rolldown", 2, 480, 658},
        {"2", 2, 480, 1300},
        {"rolldown", 1, 320, 1100},
        {"4", 1, 0, 1100},
    });
}

// 10 pages of 16 KiB hold 42 lines of 1280 pixels: 442 lines can be shown, from line 1558.
TEST_F(TallPicture, AShortStoreHoldsTheLastLinesItCan) {
    scroll(1280, 2000, 10, {
        {"", 1, 0, 1600},
        {"8", 1, 0, 1558},
        {"up:2", 1, 0, 1558},
        {"rolldown", -2, 0, 1558},
        {"2", -2, 0, 1600},
        {"home", 1, 0, 1600},
        {"up:30", 1, 0, 1570},
    });
    EXPECT_NE(t.output().find("ＥＭＳが不足しています。442ラインしかズリズリできません。\n"), std::string::npos) << t.output();
}

// Without EMS the frame holds the last 808 lines of the photo, and the view moves over them,
// from the bottom where the drawing left it.
TEST_F(TallPicture, WithoutEmsTheViewStaysInTheLastLinesTheFrameHolds) {
    scroll(640, 2000, 0, {
        {"", 1, 0, 1600},
        {"up", 1, 0, 1599},
        {"8", 1, 0, 1192},
        {"up:2", 1, 0, 1192},
        {"rollup", 2, 160, 1292},
        {"2", 2, 160, 1800},
        {"rolldown", 1, 0, 1600},
        {"rolldown", -2, 0, 1200},  // y 1400, at most T - 800
        {"rolldown", -4, 0, 1192},  // H 808: y 1192, on a multiple of 4
        {"home", 1, 0, 1192},
    });
}

}  // namespace
