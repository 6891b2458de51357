// The board's record of protocol violations: every one counted, the first ones kept for a
// test to list.
#include <cstdio>

#include "machine/board/board_device.h"

namespace machine {

namespace {

constexpr size_t KEPT_VIOLATIONS = 64;

const char* violation_name(BoardViolation kind) {
    switch (kind) {
    case BoardViolation::access_while_busy: return "access while busy";
    case BoardViolation::unknown_command: return "unknown command";
    case BoardViolation::parameter_count: return "wrong parameter count";
    case BoardViolation::stray_parameter: return "parameter without a command";
    case BoardViolation::bad_parameter: return "bad parameter";
    case BoardViolation::data_phase_length: return "data phase of the wrong length";
    case BoardViolation::out_of_order: return "out of order";
    case BoardViolation::wrong_regime: return "wrong regime";
    case BoardViolation::unmapped_register: return "unmapped register";
    }
    return "?";
}

}  // namespace

void BoardDevice::violation(BoardViolation kind, uint8_t offset, uint16_t value) {
    ++violation_count_;
    if (violations_.size() < KEPT_VIOLATIONS) violations_.push_back({kind, offset, value});
}

std::string BoardDevice::violation_list() const {
    std::string list;
    for (const BoardViolationRecord& v : violations_) {
        char line[80];
        std::snprintf(line, sizeof line, "%s at offset 0x%02X, value 0x%04X\n", violation_name(v.kind), v.offset,
                      v.value);
        list += line;
    }
    return list;
}

}  // namespace machine
