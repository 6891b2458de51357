// The PC-9801's own screens as the BIOS switches them: the text screen (the program's listing)
// and the graphics screen (which would hide the board's picture on a real monitor).
#pragma once

namespace machine {

struct BiosDisplay {
    bool text_on = true;
    bool graphics_on = true;
};

}  // namespace machine
