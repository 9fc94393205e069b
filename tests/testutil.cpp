/*
 * Returns the program's global state to its start values around each test and manages the log and
 * temporary files tests create. LogToTempFile records its path in LogPath, which LogText reads
 * from and QvResetAll uses to delete the file.
 */
#include "tests/testutil.h"

#include <cstdio>
#include <cstdlib>

#include "services/log.h"
#include "services/progress.h"
#include "services/settings.h"

static std::string LogPath;

void QvResetAll(void)
{
    // The log is closed before its file is removed and its name replaced.
    LogClose();
    if (!LogPath.empty()) remove(LogPath.c_str());
    LogPath.clear();
    LogFileName = "QVLOG.txt";
    CoreResetAll();
    ServicesSettingsReset();
    ProgressReset();
    QvFloorReset();
}

namespace {

// gtest sets its global environments up before the first test runs.
class StartReader : public ::testing::Environment {
public:
    explicit StartReader(void (*read)(void)) : Read(read) {}
    void SetUp() override { Read(); }

private:
    void (*Read)(void);
};

}   // namespace

bool AtProgramStart(void (*read)(void))
{
    ::testing::AddGlobalTestEnvironment(new StartReader(read));
    return true;
}

void LogToTempFile(void)
{
    // LogFileName keeps only a pointer, so the string must outlive this call.
    static std::string path;
    path = TempPath(".log");
    LogPath = path;
    LogFileName = path.c_str();
    LogOpen(0);
}

std::string LogText(void)
{
    // Text still buffered in the open log would otherwise be missing from the file read next.
    if (LogFile) fflush(LogFile);
    return FileText(LogPath);
}

void TempFileTest::TearDown()
{
    for (const std::string& path : Files) remove(path.c_str());
    QvTest::TearDown();
}

std::string TempFileTest::Path(const char* suffix)
{
    Files.push_back(TempPath(suffix));
    return Files.back();
}

std::string TempFileTest::FileOf(const char* suffix, const std::string& text)
{
    std::string path = Path(suffix);
    FILE* f = fopen(path.c_str(), "wb");
    if (f) {
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    return path;
}
