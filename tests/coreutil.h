// Helpers of the tests that need only the core: a clean core state per test, recorders for
// the host callbacks and the core's log hook, and temporary file names. The core's own test
// executable links nothing else.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/host.h"

// Puts every global the core owns back to its start-up state, hooks included.
void CoreResetAll(void);

// Turns the core's log on into a recorder; CoreLogText returns what was written since.
void CoreLogStart(void);
std::string CoreLogText(void);

// Records what the host was asked to show.
struct HostRecord {
    std::vector<int> Dialogs;            // MessageDialogKind of each dialog run
    std::vector<std::string> Titles;     // MsgBuf.Title at each dialog
    std::vector<std::string> Texts;      // MsgBuf.Text at each dialog
    std::vector<std::string> Details;    // MsgBuf.Detail at each two-line note, "" at the others
    std::vector<std::string> Boxes;      // text of each message box
    std::vector<std::string> Captions;   // caption of each message box
    int Beeps = 0;
    int DialogAnswer = 1;                // what every dialog returns
};
extern HostRecord Recorded;
void InstallHostRecorder(void);
// The numbered messages shown so far (from the dialogs' titles "Message %03d").
std::vector<int> MessagesShown(void);

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { CoreResetAll(); }
    void TearDown() override { CoreResetAll(); }
};

// The checkout and the native build tree, wherever the test runs from: QV_SOURCE_DIR and
// QV_BUILD_DIR when set, else the folders this test program was built from and into.
std::string SourceDir(void);
std::string BuildDir(void);

// Path of a fresh temporary file name (not created).
std::string TempPath(const char* suffix);
// The name a safe save's temporary file first takes beside target (SafeFileTempName 0): a
// file there after a save is one the save left behind.
std::string SafeTempOf(const std::string& target);
// The whole file as bytes; empty when it cannot be read.
std::string FileText(const std::string& path);
// The standard output of a shell command; empty when it could not run.
std::string CommandOutput(const std::string& command);
