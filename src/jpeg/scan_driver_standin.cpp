// Stand-in until the scan drivers are built.
#include "app/text_output.h"
#include "jpeg/scan_driver.h"
#include "platform/platform.h"

namespace jpeg {

void decode_interleaved_scan() {
    app::print("internal: scan decoding is not built yet\n");
    platform::exit_program(4);
}

void decode_single_component_scan() { decode_interleaved_scan(); }

}  // namespace jpeg
