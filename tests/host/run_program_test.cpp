#include "host/run_program.h"

#include <gtest/gtest.h>

TEST(RunProgram, ReturnsTheExitCodeAndKeepsStandardOutput) {
    machine::Machine machine;
    int code = host::run_program(machine, {});
    EXPECT_EQ(code, 1);
    EXPECT_EQ(machine.console.output().rfind("JPEG Viewer for Chromaplane  Ver 1.04", 0), 0u);
}
