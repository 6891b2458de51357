// The program's exit codes, one per class of ending.
#pragma once

namespace app {

constexpr int EXIT_NORMAL = 0;         // also after ESC in the Viewer
constexpr int EXIT_USAGE = 1;          // no arguments, or -?
constexpr int EXIT_BAD_COMMAND = 2;    // bad option or value, file name missing, not found, not openable; break
constexpr int EXIT_BAD_DATA = 3;       // JPEG format checks, unexpected end of file, read error
constexpr int EXIT_BOARD_OR_IMAGE = 4; // board missing or failing; band memory; unsupported layout
constexpr int EXIT_EMS_MAPPING = 5;    // an expanded-memory page could not be mapped

}  // namespace app
