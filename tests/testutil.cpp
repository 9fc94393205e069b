#include "tests/testutil.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "core/image.h"
#include "core/labelalloc.h"
#include "core/lists.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "core/messages.h"
#include "shell/log.h"
#include "shell/progress.h"
#include "shell/settings.h"

HostRecord Recorded;
static std::string LogPath;

void QvResetAll(void)
{
    LogClose();
    if (!LogPath.empty()) remove(LogPath.c_str());
    LogPath.clear();
    LogFileName = "QVLOG.txt";
    for (int i = 0; i < IMAGE_REGISTRY_SLOTS; i++) ImageRegistry[i] = nullptr;
    ImageRegistryClear();
    MemResetForTests();
    LabelResetForTests();
    ListResetForTests();
    HostReset();
    SettingsReset();
    ProgressReset();
    RandomReset();
    Recorded = HostRecord();
}

std::string TempPath(const char* suffix)
{
    static int counter;
    const char* dir = getenv("TMPDIR");
    char path[512];
    snprintf(path, sizeof path, "%s/qvtest-%ld-%d%s", dir && *dir ? dir : "/tmp", (long)getpid(), ++counter, suffix);
    return path;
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
    std::string text;
    FILE* f = fopen(LogPath.c_str(), "rb");
    if (!f) return text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    fclose(f);
    return text;
}

static int RecordDialog(int kind)
{
    Recorded.Dialogs.push_back(kind);
    Recorded.Titles.push_back(MsgBuf.Title);
    Recorded.Texts.push_back(MsgBuf.Text);
    return Recorded.DialogAnswer;
}

static int RecordBox(const char* text, const char* caption, int)
{
    Recorded.Boxes.push_back(text);
    Recorded.Captions.push_back(caption);
    return 1;
}

static int RecordBeep(void)
{
    Recorded.Beeps++;
    return 1;
}

void InstallHostRecorder(void)
{
    Host.RunMessageDialog = RecordDialog;
    Host.MessageBox = RecordBox;
    Host.Beep = RecordBeep;
}
