#include "host/screen_placement.h"

#include <gtest/gtest.h>

namespace {

using host::Aspect;

TEST(ScreenPlacement, WholeFactorsOrFilledInEitherShapeCentredInTheArea) {
    struct Case {
        int width, height;
        bool fill;
        Aspect aspect;
        host::Placement expected;
    };
    const Case cases[] = {
        // A 1080p display: 1280 x 800 at the whole factor 2; filled, 2.7 times.
        {1920, 1080, false, Aspect::square, {320, 140, 1280, 800}},
        {1920, 1080, true, Aspect::square, {96, 0, 1728, 1080}},
        // The PC-98 monitor's 4:3: 640 x 480 a factor, the whole height filled.
        {1920, 1080, false, Aspect::crt, {320, 60, 1280, 960}},
        {1920, 1080, true, Aspect::crt, {240, 0, 1440, 1080}},
        // An area narrower than the shape: the width decides.
        {1000, 1000, true, Aspect::square, {0, 187, 1000, 625}},
        {1000, 1000, false, Aspect::square, {180, 300, 640, 400}},
        // Exactly a factor, and one pixel short of the next.
        {1280, 800, false, Aspect::square, {0, 0, 1280, 800}},
        {1919, 1199, false, Aspect::square, {319, 199, 1280, 800}},
        // Filling may shrink; a whole factor stays at least 1.
        {320, 200, true, Aspect::square, {0, 0, 320, 200}},
        {320, 200, false, Aspect::square, {-160, -100, 640, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << (c.fill ? " fill" : "")
                                        << (c.aspect == Aspect::crt ? " crt" : ""));
        host::Placement at = host::place_screen(c.width, c.height, c.fill, c.aspect);
        EXPECT_EQ(at.left, c.expected.left);
        EXPECT_EQ(at.top, c.expected.top);
        EXPECT_EQ(at.width, c.expected.width);
        EXPECT_EQ(at.height, c.expected.height);
    }
}

}  // namespace
