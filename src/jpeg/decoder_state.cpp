#include "jpeg/decoder_state.h"

namespace jpeg {

DecoderState state;

}  // namespace jpeg
