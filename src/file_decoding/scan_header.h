// The scan header: its checks, its listing and the hand-over to a scan driver.
#pragma once

namespace jpeg {

// Called right after the marker code SOS.
void parse_scan_header();

}  // namespace jpeg
