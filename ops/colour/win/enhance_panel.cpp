// The panel of Enhance: the depth in edit 6033 and scroll bar 6032, and its Trend button.
#include <windows.h>

#include "ops/colour/colourops.h"
#include "animation/trends.h"
#include "display/viewtable.h"
#include "opframework/win/oppanel.h"
#include "services/win/dlgkit.h"

enum { SCROLL_DEPTH = 6032, EDIT_DEPTH = 6033, TREND = 6034 };

void EnhanceDialogInit(void)
{
    if (OpPanelDialog) SetDlgItemInt(OpPanelDialog, EDIT_DEPTH, (UINT)EnhanceDepth, TRUE);
}

void EnhanceParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value)
{
    if (scrollId != SCROLL_DEPTH) return;
    *editId = EDIT_DEPTH;
    *minimum = 1;
    *maximum = 20;
    *value = &EnhanceDepth;
}

void EnhanceCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    int32_t id = (int32_t)LOWORD(wParam);
    if (id == TREND) TrendOpenForParameter(17423);
    if (id != EDIT_DEPTH) return;
    BOOL ok = FALSE;
    int32_t v = DlgItemGetInt(panel, EDIT_DEPTH, &ok, 0);
    EnhanceDepth = ok ? v : 0;
    // Below 1 becomes 1 once the edit is left, so typing is not cut short.
    if (HIWORD(wParam) == EN_KILLFOCUS && EnhanceDepth < 1) {
        EnhanceDepth = 1;
        SetDlgItemInt(panel, EDIT_DEPTH, 1, TRUE);
    }
}
