// The Chromaplane board as a device on the port bus.
#pragma once

namespace machine {

class BoardDevice {};

}  // namespace machine
