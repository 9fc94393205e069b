// The panel of Watercolor: one percentage in edit 10102 with its scroll bar and Trend button.
#include <windows.h>

#include "ops/colour/colourops.h"
#include "animation/trends.h"
#include "display/viewtable.h"
#include "opframework/win/oppanel.h"
#include "services/win/dlgkit.h"

// Keeps WatercolorPercent in step with its edit: init shows it, the lookup gives the scroll bar's
// range and a pointer to that same variable, and commands read the typed number back.
enum { EDIT_PERCENT = 10102, SCROLL_PERCENT = 1094, TREND_PERCENT = 1034 };

void WatercolorDialogInit(void)
{
    if (OpPanelDialog) SetDlgItemInt(OpPanelDialog, EDIT_PERCENT, (UINT)WatercolorPercent, FALSE);
}

void WatercolorParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value)
{
    // Any other bar's id leaves all four outputs as the caller set them.
    if (scrollId != SCROLL_PERCENT) return;
    *editId = EDIT_PERCENT;
    *minimum = 0;
    *maximum = 100;
    *value = &WatercolorPercent;
}

void WatercolorCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    int32_t id = (int32_t)LOWORD(wParam);
    if (id == TREND_PERCENT) TrendOpenForParameter(17418);
    if (id != EDIT_PERCENT) return;
    WatercolorPercent = DlgItemGetInt(panel, EDIT_PERCENT, nullptr, 1);
    // Limiting waits until the edit loses focus, so a half-typed number is not rewritten; a typed
    // 150 is stored as it stands, then becomes 100 here.
    if (HIWORD(wParam) != EN_KILLFOCUS) return;
    int32_t held = WatercolorPercent > 100 ? 100 : WatercolorPercent < 0 ? 0 : WatercolorPercent;
    if (held != WatercolorPercent) {
        WatercolorPercent = held;
        SetDlgItemInt(panel, EDIT_PERCENT, (UINT)held, FALSE);
    }
}
