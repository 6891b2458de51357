// decode_file: one open JPEG file through its markers, images and scans.
#pragma once

namespace jpeg {

void decode_file();

}  // namespace jpeg
