// Default entries of the op panel's Win32 hook table: no operation windows, no time line.
#include "opframework/win/opwinhooks.h"

OpWinHookTable OpWinHooks;

static void NoChange(int32_t, int32_t) {}
static void Nothing(void) {}
static int NoTimeLine(const char**) { return -1; }

void OpWinHooksReset(void)
{
    OpWinHooks.PanelOpChanging = NoChange;
    OpWinHooks.PanelShutdown = Nothing;
    OpWinHooks.TrendWindowsClose = Nothing;
    OpWinHooks.CellEditEnd = Nothing;
    OpWinHooks.TimeLineSaveForProject = NoTimeLine;
}

// The table is usable before anything calls OpWinHooksReset.
static struct OpWinHooksInit {
    OpWinHooksInit() { OpWinHooksReset(); }
} opWinHooksInit;
