// Stand-in until the marker loop is built: the file is not looked at.
#include "jpeg/marker_loop.h"

namespace jpeg {

void decode_file() {}

}  // namespace jpeg
