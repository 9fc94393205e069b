// Shared helpers of the native tests of the program's subsystems: the core's helpers, plus a
// clean program state per test with the core's hooks wired as at start-up, and a log file
// in a temporary folder.
#pragma once
#include "tests/coreutil.h"

// Puts every global the core and shell own back to its start-up state and installs the
// program's core hooks.
void QvResetAll(void);

// Opens the log in a fresh temporary file; LogText reads what was written so far.
void LogToTempFile(void);
std::string LogText(void);

class QvTest : public ::testing::Test {
protected:
    void SetUp() override { QvResetAll(); }
    void TearDown() override { QvResetAll(); }
};
