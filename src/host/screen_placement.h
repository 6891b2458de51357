// Where the window puts the 640 x 400 screen in the area it has (its own size, or the whole
// display in full screen): centred on black, at a whole factor or, with --fill, as large as the
// area holds; in the shape --aspect asks for.
#pragma once

#include "host/host_options.h"

namespace host {

struct Placement {
    int left;
    int top;
    int width;
    int height;
};

// The screen's size at factor 1: 640 x 400, or 640 x 480 in the monitor's 4:3.
Placement unit_screen(Aspect aspect);

// The screen in an area of width x height. A whole factor is at least 1, even where the area is
// smaller; filling keeps the shape and may shrink.
Placement place_screen(int width, int height, bool fill, Aspect aspect);

// The largest whole factor at which the screen fits an area (at least 1).
int whole_factor(int width, int height, Aspect aspect);

}  // namespace host
