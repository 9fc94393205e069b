#include "tests/testutil.h"

#include <cstdio>
#include <cstdlib>

#include "services/log.h"
#include "services/progress.h"
#include "services/settings.h"

static std::string LogPath;

void QvResetAll(void)
{
    LogClose();
    if (!LogPath.empty()) remove(LogPath.c_str());
    LogPath.clear();
    LogFileName = "QVLOG.txt";
    CoreResetAll();
    SettingsBaseReset();
    ProgressReset();
    QvFloorReset();
}

void LogToTempFile(void)
{
    static std::string path;
    path = TempPath(".log");
    LogPath = path;
    LogFileName = path.c_str();
    LogOpen(0);
}

std::string LogText(void)
{
    if (LogFile) fflush(LogFile);
    return FileText(LogPath);
}

