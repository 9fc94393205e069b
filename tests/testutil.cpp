#include "tests/testutil.h"

#include <cstdio>
#include <cstdlib>

#include "animation/animreset.h"
#include "ops/generators/lightprofiles.h"
#include "scripting/exprcache.h"
#include "scripting/script.h"
#include "shell/programhooks.h"
#include "services/log.h"
#include "services/progress.h"
#include "services/settings.h"
#include "shell/settingsfile.h"

static std::string LogPath;

void QvResetAll(void)
{
    LogClose();
    if (!LogPath.empty()) remove(LogPath.c_str());
    LogPath.clear();
    LogFileName = "QVLOG.txt";
    CoreResetAll();
    LightingProfilesReset();
    AnimationReset();
    ProgramHooksInstall();
    SettingsReset();
    ProgressReset();
    ScriptResetForTests();
    // A second run of the scripting tests scans every expression afresh: the kept scans
    // must not change what any script does.
    if (getenv("QV_SCRIPT_PLAIN_SCAN")) ScriptExprCacheEnabled = 0;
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

