/*
 * Keeps what the core's tests observe in two stores: Recorded for what the host was asked to show,
 * LoggedText for what the core logged. CoreResetAll empties both and resets the hooks, so a test
 * installs its recorders after the reset and reads the stores before the next one. The other
 * helpers find folders, make temporary names and read files or command output into strings.
 */
#include "tests/coreutil.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "core/hooks.h"
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/lists.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/safefile.h"

HostRecord Recorded;
static std::string LoggedText;

void CoreResetAll(void)
{
    // The slots are emptied first, so ImageRegistryClear finds no record left by the previous
    // test.
    for (int i = 0; i < IMAGE_REGISTRY_SLOTS; i++) ImageRegistry[i] = nullptr;
    ImageRegistryClear();
    MemResetForTests();
    LabelResetForTests();
    ListResetForTests();
    HostReset();
    CoreHooksReset();
    RandomReset();
    LoggedText.clear();
    Recorded = HostRecord();
}

static int LogOpen(void)
{
    return 1;
}

#if defined(__GNUC__)
__attribute__((format(printf, 1, 0)))
#endif
static void LogAppend(const char* format, va_list args)
{
    char text[4096];
    vsnprintf(text, sizeof text, format, args);
    LoggedText += text;
}

void CoreLogStart(void)
{
    LoggedText.clear();
    CoreHooks.LogIsOpen = LogOpen;
    CoreHooks.LogV = LogAppend;
}

std::string CoreLogText(void)
{
    return LoggedText;
}

// Compiled in by the build, so that a test started from any folder finds its fixtures.
#if !defined(QV_TEST_SOURCE_DIR) || !defined(QV_TEST_BUILD_DIR)
#error "the build names the checkout and the build tree"
#endif

static std::string FolderFrom(const char* variable, const char* built)
{
    const char* set = getenv(variable);
    // A variable set to nothing counts as unset, so the built-in folder is used.
    return set && *set ? set : built;
}

std::string SourceDir(void)
{
    return FolderFrom("QV_SOURCE_DIR", QV_TEST_SOURCE_DIR);
}

std::string BuildDir(void)
{
    return FolderFrom("QV_BUILD_DIR", QV_TEST_BUILD_DIR);
}

std::string TempPath(const char* suffix)
{
    static int counter;
    const char* dir = getenv("TMPDIR");
    char path[512];
    // The process id keeps programs running side by side apart, the counter the calls within one
    // program: with TMPDIR unset, the first call in process 812 for .png gives
    // /tmp/qvtest-812-1.png.
    snprintf(path, sizeof path, "%s/qvtest-%ld-%d%s", dir && *dir ? dir : "/tmp", (long)getpid(), ++counter, suffix);
    return path;
}

std::string SafeTempOf(const std::string& target)
{
    char temp[SAFEFILE_PATH_SIZE];
    return SafeFileTempName(temp, sizeof temp, target.c_str(), 0) ? "" : temp;
}

static int RecordDialog(int kind)
{
    Recorded.Dialogs.push_back(kind);
    Recorded.Titles.push_back(MsgBuf.Title);
    Recorded.Texts.push_back(MsgBuf.Text);
    // The empty detail keeps the four lists the same length, so one index describes the same
    // dialog in each.
    Recorded.Details.push_back(kind == MSGDLG_NOTE2 ? MsgBuf.Detail : "");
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

// Everything the stream gives, then it is closed by close.
static std::string StreamText(FILE* f, int (*close)(FILE*))
{
    std::string text;
    if (!f) return text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    close(f);
    return text;
}

std::vector<int> MessagesShown(void)
{
    std::vector<int> numbers;
    for (const std::string& title : Recorded.Titles) {
        int n = -1;
        // "Message 007" gives 7; a title of another form is passed over, so the result can be
        // shorter than Recorded.Titles.
        if (sscanf(title.c_str(), "Message %d", &n) == 1) numbers.push_back(n);
    }
    return numbers;
}

std::string FileText(const std::string& path)
{
    return StreamText(fopen(path.c_str(), "rb"), fclose);
}

std::string CommandOutput(const std::string& command)
{
    // A stream from popen must be closed by pclose. The exit status is dropped, so a failing
    // command still returns what it printed.
    return StreamText(popen(command.c_str(), "r"), pclose);
}
