// Quiet defaults of the host table: what runs when no user interface is attached
// (native tests, batch use). Notes end as if OK was pressed, questions as Cancel.
#include "core/host.h"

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

static void NoIdle(void) {}

void HostReset(void)
{
    Host.RunMessageDialog = QuietDialog;
    Host.ConfirmOverwriteDialog = QuietOverwrite;
    Host.MessageBox = QuietMessageBox;
    Host.Beep = QuietBeep;
    Host.KeyDown = NoKey;
    Host.ShowHelpTopic = NoHelp;
    Host.QueryPlatform = NoPlatform;
    Host.ProgressShow = NoProgressShow;
    Host.ProgressPump = NoPump;
    Host.ProgressIdle = NoIdle;
}

// The table is usable before anything calls HostReset.
static struct HostInit {
    HostInit() { HostReset(); }
} hostInit;
