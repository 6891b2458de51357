// The picture a person scrolls in the tests of steered scrolling: 640 x 3000 lines as PIC.jpg on
// the drive, with expanded memory enough for all of it, so that the Viewer starts at line 2600
// and can reach the top.
#pragma once

#include "support/libjpeg_codec.h"
#include "support/test_machine.h"

namespace test_support {

inline void add_tall_picture(TestMachine& drive) {
    EncodeOptions options;
    options.width = 640;
    options.height = 3000;
    drive.add_file("PIC.jpg", encode_jpeg(options, test_pattern(640, 3000, 3)));
    drive.machine.ems.settings.installed = true;
    drive.machine.ems.settings.pages = 2048;
}

}  // namespace test_support
