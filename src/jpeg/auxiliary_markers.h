// The marker segments that carry no image data: DRI, DNL, APP0, APP1 to APP15, COM. Each is
// called right after its marker code and leaves the stream behind its segment.
#pragma once

namespace jpeg {

void parse_dri();
void parse_dnl();
void parse_app0();
void skip_segment();  // APP1 to APP15
void parse_com();

}  // namespace jpeg
