// Quiet defaults of the host table: what runs when no user interface is attached
// (native tests, batch use). Notes end as if OK was pressed, questions as Cancel.
#include "core/host.h"

#include <cstdio>
#include <cstring>

HostCallbacks Host;

static int QuietDialog(int kind)
{
    return kind == MSGDLG_NOTE || kind == MSGDLG_NOTE2 ? 1 : 0;
}

static int QuietOverwrite(const char*)
{
    return 4;
}

static int QuietMessageBox(const char*, const char*, int)
{
    return 1;
}

static int QuietNo(const char*, const char*)
{
    return 0;
}

static int QuietBeep(void)
{
    return 1;
}

static int NoKey(int)
{
    return 0;
}

static void NoHelp(const char*) {}

static void NoPlatform(PlatformFacts* facts)
{
    memset(facts, 0, sizeof *facts);
    facts->PlatformId = 2;
    facts->ProcessorCount = 1;
}

static void NoProgressShow(const char*, int, int) {}

static int NoPump(void)
{
    return 0;
}

// Without a user interface nobody can end a pause: waiting gives up at once.
static int NoWait(void)
{
    return 1;
}

static void NoButtons(void) {}

static void* NoCursor(int, int)
{
    return nullptr;
}

static void NoCursorRestore(void*, int) {}

static void NoTitle(const char*) {}

// Where the platform keeps no other names, a name is recorded as it is.
static void NameAsItIs(char* out, int size, const char* name)
{
    if (size > 0) snprintf(out, (size_t)size, "%s", name);
}

void HostReset(void)
{
    Host.RunMessageDialog = QuietDialog;
    Host.ConfirmOverwriteDialog = QuietOverwrite;
    Host.MessageBox = QuietMessageBox;
    Host.AskYesNo = QuietNo;
    Host.Beep = QuietBeep;
    Host.KeyDown = NoKey;
    Host.ShowHelpTopic = NoHelp;
    Host.QueryPlatform = NoPlatform;
    Host.ProgressShow = NoProgressShow;
    Host.ProgressPump = NoPump;
    Host.ProgressIdle = NoButtons;
    Host.ProgressLive = NoButtons;
    Host.ProgressWait = NoWait;
    Host.ProgressLook = NoPump;
    Host.ProgressCursor = NoCursor;
    Host.ProgressCursorRestore = NoCursorRestore;
    Host.SetFrameTitle = NoTitle;
    Host.RecordedFileName = NameAsItIs;
    Host.FileNameOfRecord = NameAsItIs;
}

// The table is usable before anything calls HostReset.
static struct HostInit {
    HostInit() { HostReset(); }
} hostInit;
