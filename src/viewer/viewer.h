// The Viewer: after a picture is shown, keys scroll and zoom it until space, return or ESC.
#pragma once

#include <cstdint>

namespace viewer {

// Both return the ending key, also left in last_key.
int16_t view_plain();
int16_t view_with_ems();

}  // namespace viewer
