// Shared helpers of the native tests of the program's subsystems: the core's helpers, plus a
// clean program state per test with the core's hooks wired as at start-up, and a log file
// in a temporary folder.
#pragma once
#include "tests/coreutil.h"

// Puts every global of the floors the test program links back to its start-up state: the
// core's and the services' here, the rest through QvFloorReset.
void QvResetAll(void);
// The floors above the services, as far as the test program links them: each test program
// has its own (tests/<folder>/floorreset.cpp).
void QvFloorReset(void);

// Calls read once as the test program starts: after every static initialiser and before the
// first test, so before any reset. Register it from a static of the test's file:
//     static const bool Registered = AtProgramStart(ReadTheGlobals);
bool AtProgramStart(void (*read)(void));

// Opens the log in a fresh temporary file; LogText reads what was written so far.
void LogToTempFile(void);
std::string LogText(void);

class QvTest : public ::testing::Test {
protected:
    void SetUp() override { QvResetAll(); }
    void TearDown() override { QvResetAll(); }
};

// A test that writes temporary files: every name it hands out is removed when the test ends.
class TempFileTest : public QvTest {
protected:
    void TearDown() override;
    // A fresh temporary file name (not created).
    std::string Path(const char* suffix);
    // A fresh temporary file holding text.
    std::string FileOf(const char* suffix, const std::string& text);
    std::vector<std::string> Files;
};
