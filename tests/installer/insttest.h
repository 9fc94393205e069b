// Shared helpers of the installer's native tests: a fixture that starts the wizard, the copy
// engine, the image library and the sample application clean with the library's host slots
// recording, and an in-memory file system behind the installer's system table.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/imagefiles/animtest.h"

// What the image library's host slots were asked.
struct SlotRecord {
    std::vector<std::string> Errors;
    std::vector<std::string> Messages;
    std::vector<std::string> Opened;     // progress texts, stoppable ones with a leading '!'
    std::vector<int32_t> Values;
    int Closes = 0;
    int32_t StopAtValue = -1;            // the abortable slots report Stop from this value on
};
extern SlotRecord Slots;

class InstallerTest : public AnimTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A file system of plain values: paths compared without regard to case.
struct FakeEntry {
    bool Folder = false;
    std::string Data;
    bool ReadOnly = false;
};
struct FakeFileSystem {
    std::map<std::string, FakeEntry> Entries;   // key: the path in upper case
    std::map<std::string, int64_t> FreeBytes;   // by upper-case root
    std::vector<std::string> Made, Removed;     // folders, in order
    std::vector<std::string> Links;             // "link|target|description"
    std::string FailCopyTo;                     // a copy to this path (upper case) fails
    std::string FailMakeFolder;                 // making this folder fails
    int LinksReady = 0;                         // LinksBegin's result
    int StopAtFile = -1;                        // the progress reports Stop at this file count
    int AbortAnswer = 1;                        // AskAbortInstall's answer
    int Halts = 0;
    int ProgressOpens = 0, ProgressCloses = 0;
    std::vector<int32_t> ProgressValues;

    void AddFolder(const std::string& path);
    void AddFile(const std::string& path, const std::string& data);
    bool IsFile(const std::string& path) const;
    bool IsFolder(const std::string& path) const;
    std::string Data(const std::string& path) const;
};
extern FakeFileSystem FakeFs;
// Points InstallSys at FakeFs (emptied).
void InstallFakeFileSystem(void);
