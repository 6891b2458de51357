// A machine with the simulated board for the driver's tests: the driver's state fresh, the
// port trace at hand, and at the end no protocol violation allowed.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board/board_driver.h"
#include "board/board_driver_state.h"
#include "machine/machine.h"
#include "support/board_clean.h"
#include "support/program_on_machine.h"
#include "support/trace_into.h"

namespace test_support {

class BoardTest : public ProgramOnMachine {
protected:
    void TearDown() override {
        test_support::expect_board_clean(m.board);
        m.bus.finish_trace();
        ProgramOnMachine::TearDown();
    }
    void start_trace() {
        trace_.str("");
        m.bus.start_trace(test_support::trace_into(trace_));
    }
    // The trace since start_trace, one folded line per entry; tracing stops.
    std::vector<std::string> traced() {
        m.bus.finish_trace();
        std::vector<std::string> lines;
        std::istringstream in(trace_.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    void init() { ASSERT_EQ(board::init_board(-1), board::BOARD_OK); }

private:
    std::ostringstream trace_;
};

// Lines holding `text`.
inline int count_lines(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const auto& line : lines) n += line.find(text) != std::string::npos;
    return n;
}

}  // namespace test_support
