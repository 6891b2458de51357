// A private X server for the tests of the window, so that they run the same on a desktop, over
// SSH and in CI.
#pragma once

#include <string>

namespace test_support {

// Starts Xvfb (once per test process, screen `width` x `height` at the first call) and points
// DISPLAY at it; stopped when the process ends. Returns the DISPLAY value, or "" when Xvfb is not
// installed or does not start.
std::string start_xvfb(int width = 1920, int height = 1000);

}  // namespace test_support
