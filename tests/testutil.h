// Shared helpers of the native tests: a clean program state per test, a log file in a
// temporary folder, and recorders for the host callbacks.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/host.h"

// Puts every global the core and shell own back to its start-up state.
void QvResetAll(void);

// Opens the log in a fresh temporary file; LogText reads what was written so far.
void LogToTempFile(void);
std::string LogText(void);

// Records what the host was asked to show.
struct HostRecord {
    std::vector<int> Dialogs;            // MessageDialogKind of each dialog run
    std::vector<std::string> Titles;     // MsgBuf.Title at each dialog
    std::vector<std::string> Texts;      // MsgBuf.Text at each dialog
    std::vector<std::string> Boxes;      // text of each message box
    std::vector<std::string> Captions;   // caption of each message box
    int Beeps = 0;
    int DialogAnswer = 1;                // what every dialog returns
};
extern HostRecord Recorded;
void InstallHostRecorder(void);

class QvTest : public ::testing::Test {
protected:
    void SetUp() override { QvResetAll(); }
    void TearDown() override { QvResetAll(); }
};

// Path of a fresh temporary file name (not created).
std::string TempPath(const char* suffix);
