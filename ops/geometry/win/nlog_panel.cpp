// The panel of NLog: the base in edit 10102 and scroll bar 1094, and its Trend button.
#include <windows.h>

#include "animation/trends.h"
#include "display/viewtable.h"
#include "opframework/win/oppanel.h"
#include "ops/geometry/geometryops.h"
#include "services/win/dlgkit.h"

enum { EDIT_BASE = 10102, SCROLL_BASE = 1094, TREND = 1034 };

void NLogDialogInit(void)
{
    if (OpPanelDialog) SetDlgItemInt(OpPanelDialog, EDIT_BASE, (UINT)NLogBase, TRUE);
}

void NLogParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value)
{
    if (scrollId != SCROLL_BASE) return;
    *editId = EDIT_BASE;
    *minimum = 2;
    *maximum = 255;
    *value = &NLogBase;
}

// Any base the edit holds is taken: the worker is defined for every one.
void NLogCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    int32_t id = (int32_t)LOWORD(wParam);
    if (id == TREND) TrendOpenForParameter(17188);
    if (id == EDIT_BASE && HIWORD(wParam) == EN_CHANGE) {
        BOOL ok = FALSE;
        int32_t v = DlgItemGetInt(panel, EDIT_BASE, &ok, 0);
        if (ok) NLogBase = v;
    }
}
