// Stand-in until the key assignment is built.
#include "app/console_control.h"

#include "platform/platform.h"

namespace app {

void take_over_keys() {}

void restore_console() { platform::text_display_on(); }

}  // namespace app
