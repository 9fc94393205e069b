// The quiet entries the operation panels' hook table starts with.
#include "ops/win/opswinhooks.h"

OpsWinHookTable OpsWinHooks;

static void NoEditor(int32_t, int32_t) {}

void OpsWinHooksReset(void)
{
    OpsWinHooks.EditPanelFile = NoEditor;
}

// The table is usable before start-up fills it.
static struct OpsWinHooksInit {
    OpsWinHooksInit() { OpsWinHooksReset(); }
} opsWinHooksInit;
