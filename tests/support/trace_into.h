// A port trace into a C++ stream, for the tests that read it as text.
#pragma once

#include <ostream>
#include <string_view>

#include "machine/port_bus.h"

namespace test_support {

inline machine::PortBus::TraceOutput trace_into(std::ostream& out) {
    return [&out](std::string_view text) { out << text; };
}

}  // namespace test_support
