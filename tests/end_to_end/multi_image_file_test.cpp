// A file of two images shown with -y: the second is drawn below the first, both scroll as one
// picture within what the frame holds (no line store for such a file), and HOME goes to the
// first line the frame still holds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "end_to_end/screen_view.h"
#include "support/board_clean.h"
#include "support/core_image_decoder.h"
#include "support/photo.h"
#include "support/scripted_person.h"
#include "support/test_machine.h"

namespace {

using test_support::Picture;
using test_support::Stop;

std::string photo(int width, int height, unsigned seed) { return test_support::encode(test_support::SAMPLING_2X2, width, height, seed); }

class MultiImageFile : public ::testing::Test {
protected:
    void TearDown() override {
        test_support::expect_board_clean(t.machine.board);
        EXPECT_EQ(t.machine.ems.map_calls(), 0u);
    }
    // Runs the file with -y and the options while a person presses the keys of the stops;
    // `at_stop` looks at each.
    void view(const std::string& file, std::vector<std::string> options, const std::vector<Stop>& stops,
              const std::function<void(const Stop&)>& at_stop) {
        test_support::ScriptedPerson person(test_support::script_of(stops), [&](int n) {
            ASSERT_LT(static_cast<size_t>(n), stops.size());
            SCOPED_TRACE(testing::Message() << "stop " << n << " after \"" << stops[static_cast<size_t>(n)].keys << "\"");
            at_stop(stops[static_cast<size_t>(n)]);
        });
        t.add_file("PIC.jpg", file);
        t.machine.front_end = &person;
        options.insert(options.begin(), "-y");
        options.push_back("PIC");
        EXPECT_EQ(t.run(options), 0) << t.output();
        t.machine.front_end = nullptr;
        EXPECT_EQ(person.stops(), static_cast<int>(stops.size()));
    }

    test_support::TestMachine t;
};

// Two 640 x 500 images, 1000 lines together, in a 640 x 808 frame: the frame keeps lines 192
// to 999, so T = 1000 and the view cannot go above line 192.
TEST_F(MultiImageFile, TheSecondImageGoesBelowTheFirstAndBothScrollAsOnePicture) {
    const std::string upper = photo(640, 500, 1), lower = photo(640, 500, 2);
    Picture both{640, 1000, {}};
    for (const std::string* image : {&upper, &lower}) {
        const test_support::CoreDecoded decoded = test_support::decode_with_core(*image);
        ASSERT_FALSE(decoded.exit_code.has_value()) << decoded.output;
        both.rgb.insert(both.rgb.end(), decoded.rgb.begin(), decoded.rgb.end());
    }
    view(upper + lower, {},
         {
             {"", 1, 0, 600},
             {"8", 1, 0, 192},       // the join of the two images at line 500 is on view
             {"up:3", 1, 0, 192},    // the edge: line 191 has been drawn over
             {"2", 1, 0, 600},
             {"rolldown", -2, 0, 200},  // y 400, at most T - H = 200
             {"up:5", -2, 0, 195},      // a scroll step sends the line unrounded
             {"rolldown", -4, 0, 192},  // y at least 192, at most T - 808 = 192
             {"rollup", -2, 0, 200},
             {"rollup", 1, 0, 400},
             {"rollup", 2, 160, 500},
             {"home", 1, 0, 192},
             {"2", 1, 0, 600},
         },
         [&](const Stop& stop) { test_support::expect_screen_shows(t.machine.board, both, stop); });
}

// In half size the file's height is converted as the mode drew it: two 1280 x 1000 images
// make 1000 lines of 640, so the view goes up to line 192 and HOME goes there.
TEST_F(MultiImageFile, TheHeightOfAllImagesIsCountedInTheModesLines) {
    const std::string file = photo(1280, 1000, 3) + photo(1280, 1000, 4);
    view(file, {"-m2"}, {{"", 1, 0, 600}, {"8", 1, 0, 192}, {"2", 1, 0, 600}, {"home", 1, 0, 192}},
         [&](const Stop& stop) { EXPECT_EQ(t.machine.board.display().origin_y, stop.top % 808); });
}

}  // namespace
