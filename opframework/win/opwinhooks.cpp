// Default entries of the op panel's Win32 hook table: no trend windows, no time line, no
// settings files.
#include "opframework/win/opwinhooks.h"

OpWinHookTable OpWinHooks;

static void NoEvent(int32_t) {}
static int NoDialog(int32_t) { return 1; }

void OpWinHooksReset(void)
{
    OpWinHooks.PanelEvent = NoEvent;
    OpWinHooks.SettingsFileDialog = NoDialog;
}

// The table is usable before anything calls OpWinHooksReset.
static struct OpWinHooksInit {
    OpWinHooksInit() { OpWinHooksReset(); }
} opWinHooksInit;
